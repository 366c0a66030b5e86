#include "account/documentparts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

QLabel *degerEtiketi(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText); // document fields from the server are text, never markup
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QGroupBox *tutarKutusu(QWidget *parent, TutarEtiketleri &e)
{
    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), parent);
    auto *satirlar = new QFormLayout(tutar);
    e.aratoplaml = degerEtiketi("aratoplaml", tutar);
    e.indiriml = degerEtiketi("indiriml", tutar);
    e.nettutarl = degerEtiketi("nettutarl", tutar);
    e.vergil = degerEtiketi("vergil", tutar);
    e.geneltoplaml = degerEtiketi("geneltoplaml", tutar);
    for (QLabel *l : {e.aratoplaml, e.indiriml, e.nettutarl, e.vergil, e.geneltoplaml})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    satirlar->addRow(QStringLiteral("Toplam:"), e.aratoplaml);
    satirlar->addRow(QStringLiteral("İndirim Toplam:"), e.indiriml);
    satirlar->addRow(QStringLiteral("Ara Toplam:"), e.nettutarl);
    satirlar->addRow(QStringLiteral("Vergi:"), e.vergil);
    satirlar->addRow(QStringLiteral("Genel Toplam:"), e.geneltoplaml);
    tutar->setMinimumWidth(260);
    return tutar;
}

QVBoxLayout *kapatVeExcel(QWidget *parent, const char *kapatAdi, QPushButton *&kapat, QPushButton *&excel)
{
    auto *buttons = new QVBoxLayout;
    kapat = new QPushButton(QStringLiteral("Kapat"), parent);
    kapat->setObjectName(QLatin1String(kapatAdi));
    excel = new QPushButton(QStringLiteral("Excel Kaydet"), parent);
    excel->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {kapat, excel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    return buttons;
}

} // namespace velkor
