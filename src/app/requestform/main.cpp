// velkor-requestform <address>: the request form as a program of its own. The client starts it when
// the server does not know this machine and waits for it; the form's web view and the GL stack it
// needs are thus never loaded into the client.

#include "app/requestform/requestformwindow.h"
#include "ui/theme.h"
#include "ui/widgetservices.h"

#include <QApplication>
#include <QTextStream>
#include <QUrl>

int main(int argc, char **argv)
{
    // The web view shares GL contexts with the widgets; Qt wants this before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor-b2b"));
    const QStringList args = QApplication::arguments();
    const QUrl adres = args.size() == 2 ? QUrl(args.at(1), QUrl::StrictMode) : QUrl();
    if (!adres.isValid() || (adres.scheme() != QLatin1String("http") && adres.scheme() != QLatin1String("https"))) {
        QTextStream(stderr) << "usage: velkor-requestform <http address of the request form>\n";
        return 2;
    }
    velkor::installWidgetServices();
    velkor::applyAmethystKamri(app);
    velkor::Tformistekyeni form;
    form.Ac(adres);
    form.show();
    form.raise();
    form.activateWindow();
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
