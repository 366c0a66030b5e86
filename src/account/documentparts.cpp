/*
 * Builders shared by the document windows. Each box function creates its widgets under the new
 * box, stores the value controls in the caller's struct of pointers, and returns the box for the
 * caller's layout. The two writer functions later fill those stored pointers from totals or a
 * footer record. A struct is therefore filled by its box builder before a writer dereferences its
 * pointers.
 */
#include "account/documentparts.h"

#include "common/numbers.h"
#include "account/ordertotals.h"
#include "link/records/tsiparisdipayrinti.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

// Each value label is bold, plain text and selectable with the mouse, so values can be copied out.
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

QGroupBox *siparisBilgileriKutusu(QWidget *parent, SiparisBilgiEtiketleri &e)
{
    auto memo = [](const char *name, QWidget *owner) {
        auto *m = new QPlainTextEdit(owner);
        m->setObjectName(QLatin1String(name));
        m->setReadOnly(true);
        // A few lines (it scrolls): the order's lines above keep the height.
        m->setMaximumHeight(m->fontMetrics().lineSpacing() * 4 + 12);
        return m;
    };
    auto *bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), parent);
    // One row: the form of labels, then the two memo groups.
    auto *bilgiSatirlari = new QHBoxLayout(bilgiler);
    auto *etiketler = new QFormLayout;
    e._sipdurun = degerEtiketi("_sipdurun", bilgiler);
    e._teslimcinsi = degerEtiketi("_teslimcinsi", bilgiler);
    e._kargocinsi = degerEtiketi("_kargocinsi", bilgiler);
    e._kargo = degerEtiketi("_kargo", bilgiler);
    e._veren = degerEtiketi("_veren", bilgiler);
    etiketler->addRow(QStringLiteral("Sipariş Durumu:"), e._sipdurun);
    etiketler->addRow(QStringLiteral("Teslim Cinsi:"), e._teslimcinsi);
    etiketler->addRow(QStringLiteral("Kargo Cinsi:"), e._kargocinsi);
    etiketler->addRow(QStringLiteral("Kargo:"), e._kargo);
    etiketler->addRow(QStringLiteral("Veren:"), e._veren);
    // With stretches of 2, 3 and 3, the labels get a quarter of the spare width and each memo
    // three eighths.
    bilgiSatirlari->addLayout(etiketler, 2);
    auto *sizinGrup = new QGroupBox(QStringLiteral("Mesajınız:"), bilgiler);
    (new QVBoxLayout(sizinGrup))->addWidget(e._sizin = memo("_sizin", sizinGrup));
    auto *bizimGrup = new QGroupBox(QStringLiteral("Siparişi Alanın Notu:"), bilgiler);
    (new QVBoxLayout(bizimGrup))->addWidget(e._bizim = memo("_bizim", bizimGrup));
    bilgiSatirlari->addWidget(sizinGrup, 3);
    bilgiSatirlari->addWidget(bizimGrup, 3);
    return bilgiler;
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
    // All five totals are right aligned so their digits line up.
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

// The layout is returned without a parent; it is owned once the caller adds it, as the invoice
// window does with addLayout. Both buttons are parented to parent.
QVBoxLayout *kapatVeExcel(QWidget *parent, const char *kapatAdi, QPushButton *&kapat, QPushButton *&excel)
{
    auto *buttons = new QVBoxLayout;
    kapat = new QPushButton(QStringLiteral("Kapat"), parent);
    kapat->setObjectName(QLatin1String(kapatAdi));
    excel = new QPushButton(QStringLiteral("Excel Kaydet"), parent);
    // The Excel button is always named "Button2", so windows reach both buttons through the
    // returned pointers.
    excel->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {kapat, excel}) {
        // Without auto-default, Enter in a dialog does not press either button.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
        buttons->addWidget(b);
    }
    // The stretch keeps the buttons at the top of the column.
    buttons->addStretch(1);
    return buttons;
}

// nettutarl, shown as "Ara Toplam:", gets t.ara. Only the grand total uses the two-digit money
// pattern.
void tutarlariYaz(const TutarEtiketleri &e, const SiparisToplamlari &t)
{
    const QString para = QString::fromLatin1(kMoneyPattern);
    e.aratoplaml->setText(formatNumber(t.toplam, para));
    e.indiriml->setText(formatNumber(t.indirim, para));
    e.vergil->setText(formatNumber(t.vergi, para));
    e.nettutarl->setText(formatNumber(t.ara, para));
    e.geneltoplaml->setText(formatNumber(t.genel, QString::fromLatin1(kMoneyPatternTwoDigits)));
}

// Texts go in as received; the labels are plain text, so markup characters show literally.
void siparisBilgileriniYaz(const SiparisBilgiEtiketleri &e, const TSiparisDipAyrinti &dip, const QString &alaninNotu)
{
    e._sipdurun->setText(dip.Durumu());
    e._teslimcinsi->setText(dip.TeslimCinsi());
    e._kargocinsi->setText(dip.KargoCinsi());
    e._kargo->setText(dip.Kargo());
    e._veren->setText(dip.Veren());
    e._sizin->setPlainText(dip.SizinMesaj());
    e._bizim->setPlainText(alaninNotu);
}

} // namespace velkor
