#include "app/requestform/requestformwindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

namespace velkor {
namespace {

constexpr int kGenislik = 780;
constexpr int kYukseklik = 555;

} // namespace

Tformistekyeni::Tformistekyeni(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Velkor Otomotiv B2B Programı İstek Formu"));
    resize(kGenislik, kYukseklik);

    sitem = new QWebEngineView(this);
    sitem->setObjectName(QStringLiteral("sitem"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("altBar"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->addStretch(1);
    barLayout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &Tformistekyeni::Button1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sitem, 1);
    layout->addWidget(bar);

    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kGenislik / 2, kYukseklik / 2));
    }
}

void Tformistekyeni::Ac(const QUrl &adres)
{
    m_adres = adres;
    sitem->load(adres);
}

void Tformistekyeni::Button1Click()
{
    close();
}

} // namespace velkor
