#include "basket/basketlines.h"

#include "basket/basket.h"
#include "basket/quantitydialog.h"
#include "common/async.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"
#include "ui/tablescreen.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <cmath>
#include <exception>
#include <memory>

namespace velkor {

namespace {

const QString kStokStokno = QStringLiteral("STOK_STOKNO");

} // namespace

SepetSatirlari::SepetSatirlari(Session &session, BasketScreen &sepet, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_sepet(sepet)
    , m_gonderim(new BackgroundLoad(this))
    , m_resim(new BackgroundLoad(this))
{
    dialogGoster = [](Tstokayarinti &d) { return d.exec(); };
}

SepetSatirlari::~SepetSatirlari()
{
    if (m_bekleyenImlec)
        QApplication::restoreOverrideCursor();
}

bool SepetSatirlari::isBusy() const
{
    return m_gonderim->isLoading() || m_resim->isLoading();
}

void SepetSatirlari::setLinkPause(Pause pause)
{
    m_gonderim->setLinkPause(pause);
    m_resim->setLinkPause(std::move(pause));
}

bool SepetSatirlari::fiyatDegisebilir() const
{
    const int tip = m_session.record().MusteriTipi();
    return tip == 1 || tip == 2;
}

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
    if (dialogGoster(d) != QDialog::Accepted)
        return;
    // What the boxes hold as typed (the dialog closes only on that; read again here, where a
    // caller that answered for the dialog is checked the same way).
    double miktar = 0, fiyat = 0;
    if (!d.girdiyiOku(miktar, fiyat))
        return;
    gonder(miktar, fiyat);
}

void SepetSatirlari::ekle(UrunKaynagi kaynak, LocalTable &t, int stokno)
{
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
        d->_stokno = stokno;
        indirimler();
        // A row with K below 0 has no price: the price stays at 0 and the captions as they are.
        // It never becomes a line at 0: a user who may set the price must type one, anybody else
        // is told why the product cannot be added.
        if (k < 0) {
            if (!fiyatDegisebilir()) {
                UyariMesaji(QStringLiteral("Bu ürünün fiyatı yok (fiyat türü %1); sepete eklenemez.").arg(k));
                return;
            }
            d->fiyatGerekli = true;
        }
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
    case UrunKaynagi::Kampanyali:
        d->birimfiyat->setValue(fiyat);
        d->birimfiyat->setEditable(false);
        d->Label2->setText(kampanyali);
        d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        break;
    }
    d->adet->setValue(1);

    // What goes to the server besides the quantity and price is taken now: the list may be
    // replaced by another search while the dialog is open.
    const SatirBilgisi satir = eklenecekSatir(t);
    auto ac = [this, d, satir] {
        goster(*d, [this, satir](double miktar, double fiyat) { ekleGonder(satir, miktar, fiyat); });
    };
    if (kaynak == UrunKaynagi::Stok) {
        ac();
        return;
    }
    // StokResmiAl: the picture from the server before the dialog shows. The link check may take
    // seconds when the server is away: the cursor says the program is working meanwhile.
    if (!m_bekleyenImlec) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bekleyenImlec = true;
    }
    m_resim->request<RemoteStream>(
        m_session.bagc, [stokno](TServerMethods1Client &c, RemoteStream &r) { r = c.ResimVer5(stokno); },
        [d](RemoteStream &r) {
            // A length that differs from the reported one leaves the placeholder.
            if (const std::optional<QByteArray> bytes = r.bytes())
                d->resimYukle(*bytes);
        },
        [this, ac](const LoadOutcome &o) {
            if (m_bekleyenImlec) {
                QApplication::restoreOverrideCursor();
                m_bekleyenImlec = false;
            }
            // An unreachable server cannot take the line either: its one message is the link
            // check's, and no dialog asks for a quantity that could not be sent.
            if (o.linkFailed)
                return;
            if (o.error)
                MesajGoster(QStringLiteral("Exception: %1").arg(errorMessage(o.error)), Msg::Error, Msg::set(Msg::Ok),
                            Msg::Ok);
            ac();
        });
}

void SepetSatirlari::SepetSatiriDegistir(qint64 sirano)
{
    LocalTable &sepet = m_sepet.table();
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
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
    d.adet->setValue(int(std::trunc(sepet.fieldReal(QStringLiteral("MIKTAR")))));
    goster(d, [this, sirano](double miktar, double fiyat) {
        if (m_sepet.table().locate(QStringLiteral("SIRANO"), sirano))
            SepetSatiriGuncelle(sirano, miktar, fiyat);
    });
}

SepetSatirlari::SatirBilgisi SepetSatirlari::eklenecekSatir(const LocalTable &t) const
{
    SatirBilgisi s;
    s.carino = m_session.record().CARINO();
    s.stokno = int(t.fieldInt(kStokStokno));
    s.barkod = t.fieldText(QStringLiteral("BARKOD"));
    s.stokadi = t.fieldText(QStringLiteral("ADI"));
    s.kdv = double(t.fieldInt(QStringLiteral("KDV")));
    s.ind1 = t.fieldReal(QStringLiteral("IND1"));
    s.verenid = m_session.record().Sirano();
    s.k = int(t.fieldInt(QStringLiteral("K")));
    s.ind2 = t.fieldReal(QStringLiteral("IND2"));
    s.ind3 = t.fieldReal(QStringLiteral("IND3"));
    s.ind4 = t.fieldReal(QStringLiteral("IND4"));
    return s;
}

void SepetSatirlari::ekleGonder(SatirBilgisi s, double miktar, double fiyat)
{
    s.miktar = miktar;
    s.fiyat = fiyat;
    auto cevap = std::make_shared<int>(0);
    m_gonderim->request<int>(
        m_session.bagc,
        [bilgi = m_session.copy(), s](TServerMethods1Client &c, int &r) mutable {
            r = c.SepetEkle2(std::move(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv, s.fiyat,
                             s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4);
        },
        [cevap](int &r) { *cevap = r; },
        [this, cevap, adi = s.stokadi](const LoadOutcome &o) {
            // Nothing was asked when the link could not be opened (the load says so itself).
            if (o.linkFailed)
                return;
            // The basket shows what the server holds, also after a refusal or an error: the
            // dealer must not believe a part is in the basket when it is not.
            m_sepet.SepetAl();
            if (o.error)
                HataMesaji(errorMessage(o.error));
            else if (*cevap != 1)
                HataMesaji(
                    QStringLiteral("%1 sepete eklenemedi: sunucu kabul etmedi (cevap %2).").arg(adi).arg(*cevap));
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
            r = c.SepetGuncelle2(std::move(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv, s.fiyat,
                                 s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4);
        },
        [](int &) {},
        [this](const LoadOutcome &o) {
            m_sepet.SepetAl();
            if (o.error)
                HataMesaji(errorMessage(o.error));
        });
}

void ListedenSepete(SepetSatirlari &satirlar, BasketScreen &sepet, UrunKaynagi kaynak, TableScreen &liste, int tableRow)
{
    LocalTable &tablo = liste.table();
    const int column = tablo.fieldIndex(kStokStokno);
    if (tableRow < 0 || tableRow >= tablo.rowCount() || column < 0)
        return;
    const qint64 stokno = tablo.intValue(tableRow, column);
    tablo.setCurrentRow(tableRow);
    // Runs on the list as it is then (it may have been replaced while the basket was loading).
    auto devam = [&satirlar, &sepet, kaynak, liste = QPointer<TableScreen>(&liste), stokno] {
        if (!liste || !liste->table().locate(kStokStokno, stokno))
            return;
        // A basket that could not be loaded (its load said why) cannot tell an add from a change;
        // nothing is asked that could not be sent.
        if (!sepet.table().isOpen())
            return;
        if (sepet.table().isOpen() && sepet.table().locate(QStringLiteral("STOKNO"), stokno))
            satirlar.SepetSatiriDegistir(sepet.table().fieldInt(QStringLiteral("SIRANO")));
        else
            satirlar.ekle(kaynak, liste->table(), int(stokno));
    };
    if (sepet.table().isOpen())
        devam();
    else
        sepet.SepetAl(devam);
}

} // namespace velkor
