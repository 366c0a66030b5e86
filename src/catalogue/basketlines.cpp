/*
 * Turns a product row or a basket line into a quantity dialog and, when the user accepts, into a
 * server call. SepetEkle2 adds a line and SepetGuncelle2 changes one, both run through m_gonderim.
 * ListedenSepete is the lists' entry point: it makes sure the basket is loaded, then either edits
 * the product's existing basket line or adds a new one. Dialogs for new and campaign products
 * first wait for the product picture on m_resim, while stock dialogs open at once. An add that
 * answers 1, and every change whatever its answer, reloads the basket with SepetAl.
 */
#include "catalogue/basketlines.h"

#include "basket/basket.h"
#include "common/async.h"
#include "catalogue/productdialog.h"
#include "common/messages.h"
#include "server/backgroundload.h"
#include "server/remotestream.h"
#include "server/servermethodsclient.h"
#include "server/session.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"

#include <QLabel>
#include <QPointer>
#include "ui/tablescreen.h"

#include <cmath>
#include <exception>
#include <memory>

namespace velkor {

namespace {

// Product number field of the product lists. ListedenSepete finds rows by it, and eklenecekSatir
// sends it as the line's stock number.
const QString kStokStokno = QStringLiteral("STOK_STOKNO");

} // namespace

// m_gonderim carries adds and changes and m_resim the picture loads; isBusy asks both.
SepetSatirlari::SepetSatirlari(Session &session, BasketScreen &sepet, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_sepet(sepet)
    , m_gonderim(new BackgroundLoad(this))
    , m_resim(new BackgroundLoad(this))
{
    // The default shows the dialog modally. goster reads the dialog's fields right after this call
    // returns, so a replacement must also return only once the dialog has its answer.
    dialogGoster = [](Tstokayarinti &d) { return d.exec(); };
}

SepetSatirlari::~SepetSatirlari() = default;

bool SepetSatirlari::isBusy() const
{
    // True while an add, a change or a picture load is still running.
    return m_gonderim->isLoading() || m_resim->isLoading();
}

bool SepetSatirlari::fiyatDegisebilir() const
{
    // Only customer types 1 and 2 may type a unit price. For any other type the price box is
    // read-only, and the price the opener put in is what gets sent.
    const int tip = m_session.record().MusteriTipi();
    return tip == 1 || tip == 2;
}

// Fills the labels and kdvoran from t's current row. adAlani is ADI for product lists and STOKADI
// for basket lines, whose name field differs.
void SepetSatirlari::urunEtiketleri(Tstokayarinti &d, const LocalTable &t, const QString &adAlani)
{
    d.barkod->setText(t.fieldText(QStringLiteral("BARKOD")));
    d.adi->setText(t.fieldText(adAlani));
    d.marka->setText(t.fieldText(QStringLiteral("MARKA")));
    d.finishkod->setText(t.fieldText(QStringLiteral("FINISHKOD")));
    d.model->setText(t.fieldText(QStringLiteral("MODEL")));
    d.kdvoran = t.fieldReal(QStringLiteral("KDV"));
}

void SepetSatirlari::goster(Tstokayarinti &d, const std::function<void(double, double)> &gonder)
{
    d.setResimSunucusu(m_resimSunucusu);
    // Cancel or close sends nothing.
    if (dialogGoster(d) != QDialog::Accepted)
        return;
    double miktar = 0;
    // The quantity is checked only after the dialog has closed. An unreadable one is reported with
    // the text as typed, and the dialog is not reopened.
    if (!d.miktarOku(miktar)) {
        HataMesaji(QStringLiteral("'%1' geçerli bir miktar değil (1 ile 10000 arasında bir tam sayı girin).")
                       .arg(d.adet->cleanText()));
        return;
    }
    // The price is the box's value whether or not the user could edit it.
    gonder(miktar, d.birimfiyat->value());
}

void SepetSatirlari::StokSepeteEkle(LocalTable &stok, int stokno)
{
    ekle(UrunKaynagi::Stok, stok, stokno);
}

void SepetSatirlari::YeniSepeteEkle(LocalTable &yeniler, int stokno)
{
    ekle(UrunKaynagi::Yeni, yeniler, stokno);
}

void SepetSatirlari::KampanyaliSepeteEkle(LocalTable &kampstok, int stokno)
{
    ekle(UrunKaynagi::Kampanyali, kampstok, stokno);
}

void SepetSatirlari::ekle(UrunKaynagi kaynak, LocalTable &t, int stokno)
{
    // Shared, because the picture request's callbacks and the deferred opener keep the dialog
    // alive past this function's return. It is destroyed when the last of them is gone.
    auto d = std::make_shared<Tstokayarinti>();
    urunEtiketleri(*d, t, QStringLiteral("ADI"));
    const QString yazi = t.fieldText(QStringLiteral("INDIRIMYAZI"));
    const qint64 k = t.fieldInt(QStringLiteral("K"));
    const double fiyat = t.fieldReal(QStringLiteral("FIYAT"));
    const QString kampanyali = QStringLiteral("Kampanyalı Fiyat:");
    // The dialog's amounts carry the discounts the basket line will get: the add sends the row's
    // IND1..IND4 (eklenecekSatir), so the dialog computes with the same rates. A row without
    // them leaves the rates at 0.
    const auto indirimler = [&] {
        d->ind1 = t.fieldReal(QStringLiteral("IND1"));
        d->ind2 = t.fieldReal(QStringLiteral("IND2"));
        d->ind3 = t.fieldReal(QStringLiteral("IND3"));
        d->ind4 = t.fieldReal(QStringLiteral("IND4"));
    };
    switch (kaynak) {
    case UrunKaynagi::Stok:
        // Only the stock path sets _stokno, the number the dialog's own picture download uses. The
        // other kinds leave it at 0 and get their picture from ResimVer5 instead.
        d->_stokno = stokno;
        indirimler();
        // A row with K below 0 keeps the price at 0 and the captions as they are.
        if (k == 0) {
            d->birimfiyat->setValue(fiyat);
            d->indirimoran->setText(QStringLiteral("İndirim: %") + yazi);
        } else if (k > 0) {
            d->birimfiyat->setValue(fiyat);
            d->Label2->setText(kampanyali);
            d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        }
        d->birimfiyat->setEditable(fiyatDegisebilir());
        break;
    // New products always get the row's price. Any K that is not above 0, including a negative
    // one, gets the plain discount caption.
    case UrunKaynagi::Yeni:
        indirimler();
        d->birimfiyat->setValue(fiyat);
        d->birimfiyat->setEditable(fiyatDegisebilir());
        if (k > 0) {
            d->Label2->setText(kampanyali);
            d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        } else {
            d->indirimoran->setText(QStringLiteral("İndirim:  % ") + yazi);
        }
        break;
    // Campaign products always get the campaign captions and a fixed price, whatever K says, and
    // IND1..IND4 are not read here.
    case UrunKaynagi::Kampanyali:
        d->birimfiyat->setValue(fiyat);
        d->birimfiyat->setEditable(false);
        d->Label2->setText(kampanyali);
        d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        break;
    }
    // Every dialog starts at quantity 1, the lowest value miktarOku accepts.
    d->adet->setValue(1);

    // What goes to the server besides the quantity and price is taken now: the list may be
    // replaced by another search while the dialog is open.
    const SatirBilgisi satir = eklenecekSatir(t);
    // The opener holds the dialog and the row snapshot. The send callback needs only satir, since
    // quantity and price arrive as arguments.
    auto ac = [this, d, satir] {
        goster(*d, [this, satir](double miktar, double fiyat) { ekleGonder(satir, miktar, fiyat); });
    };
    // Stock rows open at once without a server picture. Like every dialog, they can still fetch
    // one from the web host that goster sets.
    if (kaynak == UrunKaynagi::Stok) {
        ac();
        return;
    }
    // StokResmiAl: the picture from the server before the dialog shows.
    m_resim->request<RemoteStream>(
        m_session.bagc, [stokno](TServerMethods1Client &c, RemoteStream &r) { r = c.ResimVer5(stokno); },
        [d](RemoteStream &r) {
            // A length that differs from the reported one leaves the placeholder.
            if (const std::optional<QByteArray> bytes = r.bytes())
                d->resimYukle(*bytes);
        },
        [ac](const LoadOutcome &o) {
            // A failed picture load is shown as a message and the dialog opens anyway, so adding
            // never depends on the picture.
            if (o.error)
                MesajGoster(QStringLiteral("Exception: %1").arg(errorMessage(o.error)), Msg::Error, Msg::set(Msg::Ok),
                            Msg::Ok);
            ac();
        });
}

void SepetSatirlari::SepetSatiriDegistir(qint64 sirano)
{
    LocalTable &sepet = m_sepet.table();
    // A SIRANO that is not in the basket opens nothing.
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    // On the stack, because goster runs the dialog to its end before returning.
    Tstokayarinti d;
    urunEtiketleri(d, sepet, QStringLiteral("STOKADI"));
    d._stokno = int(sepet.fieldInt(QStringLiteral("STOKNO")));
    d.ind1 = sepet.fieldReal(QStringLiteral("INDIRIMORANI1"));
    d.ind2 = sepet.fieldReal(QStringLiteral("INDIRIMORANI2"));
    d.ind3 = sepet.fieldReal(QStringLiteral("INDIRIMORANI3"));
    d.ind4 = sepet.fieldReal(QStringLiteral("INDIRIMORANI4"));
    d.birimfiyat->setValue(sepet.fieldReal(QStringLiteral("BIRIMFIYAT")));
    d.birimfiyat->setEditable(fiyatDegisebilir());
    d.indirimoran->setText(QStringLiteral("İndirim: %") + sepet.fieldText(QStringLiteral("INDIRIMYAZI")));
    // MIKTAR is truncated to a whole number for the spin box; for example, 2.7 shows as 2.
    d.adet->setValue(int(std::trunc(sepet.fieldReal(QStringLiteral("MIKTAR")))));
    goster(d, [this, sirano](double miktar, double fiyat) {
        // Locating again puts the basket's current row back on this line, which
        // SepetSatiriGuncelle reads its codes and rates from. A line that has gone since the
        // dialog opened is not sent.
        if (m_sepet.table().locate(QStringLiteral("SIRANO"), sirano))
            SepetSatiriGuncelle(sirano, miktar, fiyat);
    });
}

void SepetSatirlari::SepetSatiriEkle(const LocalTable &t, double miktar, double fiyat)
{
    // Adds without a dialog: the quantity and price are given, and everything else comes from t's
    // current row.
    ekleGonder(eklenecekSatir(t), miktar, fiyat);
}

SepetSatirlari::SatirBilgisi SepetSatirlari::eklenecekSatir(const LocalTable &t) const
{
    SatirBilgisi s;
    s.carino = m_session.record().CARINO();
    // Every field comes from t's current row, so the caller must have positioned it.
    s.stokno = int(t.fieldInt(kStokStokno));
    s.barkod = t.fieldText(QStringLiteral("BARKOD"));
    s.stokadi = t.fieldText(QStringLiteral("ADI"));
    s.kdv = double(t.fieldInt(QStringLiteral("KDV")));
    s.ind1 = t.fieldReal(QStringLiteral("IND1"));
    // verenid is the session record's Sirano, not a basket line number.
    s.verenid = m_session.record().Sirano();
    s.k = int(t.fieldInt(QStringLiteral("K")));
    s.ind2 = t.fieldReal(QStringLiteral("IND2"));
    s.ind3 = t.fieldReal(QStringLiteral("IND3"));
    s.ind4 = t.fieldReal(QStringLiteral("IND4"));
    return s;
}

// s is taken by value, so each send fills in quantity and price in its own copy.
void SepetSatirlari::ekleGonder(SatirBilgisi s, double miktar, double fiyat)
{
    s.miktar = miktar;
    s.fiyat = fiyat;
    m_gonderim->request<int>(
        m_session.bagc,
        [bilgi = m_session.copy(), s](TServerMethods1Client &c, int &r) mutable {
            // The session details are copied when the request is made and moved into the call; the
            // lambda is mutable so the copy can be moved.
            r = c.SepetEkle2(std::move(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv, s.fiyat,
                             s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4);
        },
        [this](int &r) {
            // Only an answer of 1 reloads the basket. Any other answer leaves the screen as it
            // was, with no message.
            if (r == 1)
                m_sepet.SepetAl();
        });
}

void SepetSatirlari::SepetSatiriGuncelle(qint64 sirano, double miktar, double fiyat)
{
    const LocalTable &t = m_sepet.table();
    SatirBilgisi s;
    s.carino = m_session.record().CARINO();
    s.stokno = 0;
    s.barkod = t.fieldText(QStringLiteral("BARKOD"));
    s.stokadi = t.fieldText(QStringLiteral("STOKADI"));
    s.miktar = miktar;
    s.kdv = double(t.fieldInt(QStringLiteral("KDV")));
    s.fiyat = fiyat;
    s.ind1 = t.fieldReal(QStringLiteral("INDIRIMORANI1"));
    s.verenid = m_session.record().Sirano();
    s.k = int(sirano);
    s.ind2 = t.fieldReal(QStringLiteral("INDIRIMORANI2"));
    s.ind3 = t.fieldReal(QStringLiteral("INDIRIMORANI3"));
    s.ind4 = t.fieldReal(QStringLiteral("INDIRIMORANI4"));
    // The basket is loaded again whatever the answer (the line may have changed on the server).
    m_gonderim->request<int>(
        m_session.bagc,
        [bilgi = m_session.copy(), s](TServerMethods1Client &c, int &r) mutable {
            r = c.SepetGuncelle2(std::move(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv,
                                 s.fiyat, s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4);
        },
        [](int &) {}, [this](const LoadOutcome &o) {
            m_sepet.SepetAl();
            if (o.error)
                HataMesaji(errorMessage(o.error));
        });
}

void ListedenSepete(SepetSatirlari &satirlar, BasketScreen &sepet, UrunKaynagi kaynak, TableScreen &liste,
                    int tableRow)
{
    LocalTable &tablo = liste.table();
    // A list without STOK_STOKNO, or a row outside 0 to rowCount-1, does nothing.
    const int column = tablo.fieldIndex(kStokStokno);
    if (tableRow < 0 || tableRow >= tablo.rowCount() || column < 0)
        return;
    const qint64 stokno = tablo.intValue(tableRow, column);
    // Making the row current matters, because ekle and eklenecekSatir read the product from the
    // list's current row.
    tablo.setCurrentRow(tableRow);
    // Runs on the list as it is then (it may have been replaced while the basket was loading).
    auto devam = [&satirlar, &sepet, kaynak, liste = QPointer<TableScreen>(&liste), stokno] {
        // The QPointer is null once the list screen is deleted. The locate finds the product by
        // number again, since after a new search it may sit on another row. A product that is no
        // longer listed stops here.
        if (!liste || !liste->table().locate(kStokStokno, stokno))
            return;
        // A product already in the basket opens its existing line for change, rather than getting
        // a second line.
        if (sepet.table().isOpen() && sepet.table().locate(QStringLiteral("STOKNO"), stokno))
            satirlar.SepetSatiriDegistir(sepet.table().fieldInt(QStringLiteral("SIRANO")));
        else
            satirlar.ekle(kaynak, liste->table(), int(stokno));
    };
    // An open basket is used as it stands. Otherwise devam is handed to SepetAl to run once the
    // basket is loaded.
    if (sepet.table().isOpen())
        devam();
    else
        sepet.SepetAl(devam);
}

} // namespace velkor
