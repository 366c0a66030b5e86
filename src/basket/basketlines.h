#pragma once
// Putting a product into the basket and changing a basket line: the openers that fill the
// quantity dialog (basket/quantitydialog.h) from one source row, show it, and on OK send the
// add (SepetEkle2) or the update (SepetGuncelle2); after a change the basket is loaded again.
//
// The calls run in the background (BackgroundLoad) on a private clone of `bagc`; what they send is
// read from the source row and the session record on the UI thread when the dialog closes.
// For new and campaign rows the picture is asked from the server (ResimVer5) before the dialog
// shows; the dialog then shows whatever arrived (or the placeholder).

#include "common/linkcheck.h"
#include "common/localtable.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace velkor {

class BackgroundLoad;
class BasketScreen;
class Session;
class TableScreen;
class Tstokayarinti;

// Where a product row comes from.
enum class UrunKaynagi { Stok, Yeni, Kampanyali };

class SepetSatirlari : public QObject
{
    Q_OBJECT
public:
    SepetSatirlari(Session &session, BasketScreen &sepet, QObject *parent = nullptr);
    ~SepetSatirlari() override;

    // The web host of the dialog's picture.
    void setResimSunucusu(const QUrl &host) { m_resimSunucusu = host; }
    // Shows the filled dialog and answers its result; exec() by default (tests answer it).
    std::function<int(Tstokayarinti &)> dialogGoster;

    // The opener: fills a fresh dialog from the current row of `tablo` as its source `kaynak`
    // asks, shows it, adds on OK.
    void ekle(UrunKaynagi kaynak, LocalTable &tablo, int stokno);
    // The line of the basket with this SIRANO: fill the dialog from it, update on OK.
    void SepetSatiriDegistir(qint64 sirano);

    // Sends the current basket line with the dialog's quantity and price (SepetGuncelle2).
    void SepetSatiriGuncelle(qint64 sirano, double miktar, double fiyat);

    // True while an add, an update or a picture is on its way.
    bool isBusy() const;
    // The pause between link-check attempts of the calls (tests shorten it).
    void setLinkPause(Pause pause);

    // What SepetEkle2 / SepetGuncelle2 send besides the session copy, read on the UI thread.
    struct SatirBilgisi
    {
        int carino = 0;
        int stokno = 0;
        QString barkod;
        QString stokadi;
        double miktar = 0;
        double kdv = 0;
        double fiyat = 0;
        double ind1 = 0;
        int verenid = 0;
        int k = 0; // the campaign flag for an add, the line number for an update
        double ind2 = 0;
        double ind3 = 0;
        double ind4 = 0;
    };

private:
    SatirBilgisi eklenecekSatir(const LocalTable &t) const;
    void ekleGonder(SatirBilgisi s, double miktar, double fiyat);
    // Fills the product labels shared by every opener.
    static void urunEtiketleri(Tstokayarinti &d, const LocalTable &t, const QString &adAlani);
    // Shows the dialog, reads it on OK and runs `gonder` with the quantity and price.
    void goster(Tstokayarinti &d, const std::function<void(double miktar, double fiyat)> &gonder);
    bool fiyatDegisebilir() const;

    Session &m_session;
    BasketScreen &m_sepet;
    BackgroundLoad *m_gonderim;
    BackgroundLoad *m_resim;
    QUrl m_resimSunucusu;
    bool m_bekleyenImlec = false; // the busy cursor is up while a picture's link check runs
};

// The list entry procedure (a double-click on a product grid, or "Sepete Ekle"): `tableRow` is the
// focused row of the grid of `liste` (-1: none); the basket is loaded first when it never was. The source moves to that product; a product
// already in the basket opens its basket line, any other opens the add dialog of its source.
void ListedenSepete(SepetSatirlari &satirlar, BasketScreen &sepet, UrunKaynagi kaynak, TableScreen &liste,
                    int tableRow);

} // namespace velkor
