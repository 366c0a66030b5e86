// The yardstick for the client's start: a bare Qt Widgets dialog with the login's title and size,
// linking nothing but the widgets library. bench/startup.sh times both to the moment their window
// is on the screen.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Giriş"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QLabel(QStringLiteral("Şifre:")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("Giriş")));
    dialog.resize(368, 550);
    dialog.show();
    return app.exec();
}
