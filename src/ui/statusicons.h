#pragma once
// The one icon set for states shown as icons: the stock status `DURUM` in every product and
// order-line grid and in the legend bar, and the two-state flags `Y` (new), `K` (campaign) and
// `RESIM` (has a picture). Grids and the legend take their pictures from here only.
// Must be used on the UI thread (pixmaps are rendered and cached on first use).

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>

namespace velkor {

enum class StatusIconSet {
    StockStatus,  // DURUM: 0..5, empty = neutral icon
    New,          // Y: 1 "Evet", 0 "Hayır" (an icon for each)
    Campaign,     // K in the stock grid: 1 "Evet", 0 a plain icon without description
    CampaignOnly, // K in the new-products grid: 1 "Evet", 0 no icon, described "Hayır"
    Picture,      // RESIM: 1 a picture icon "Var", 0 nothing "Yok"
};

// Stock status codes.
namespace Durum {
enum : int { Yok = 0, Var = 1, TelefonAciniz = 2, Yolda = 3, OzelSiparis = 4, TedarikSurecinde = 5 };
}

// The description of a stock status code ("Yok", "Var", ...); empty for an unknown code.
QString stockStatusText(int code);

// The state a cell value stands for: the whole number it holds, or -1 for empty (null, blank
// text or anything that is not a whole number).
int statusState(const QVariant &value);

// The description that names the icon of `value` (for hints and filters); empty when none.
QString statusDescription(StatusIconSet set, const QVariant &value);
// The icon of `value` at `size` × `size` pixels; a null pixmap when the state shows nothing.
QPixmap statusPixmap(StatusIconSet set, const QVariant &value, int size = 16);
QIcon statusIcon(StatusIconSet set, const QVariant &value);

// The legend bar's order of the stock states with their labels:
// Var " Stok mevcut  ", Telefon " Telefon Açınız  ", Yolda " Yolda  ",
// Tedarik " Tedarik Sürecinde ", Özel " Özel Sipariş  ", Yok " Yok  ".
struct LegendEntry
{
    int code;
    QString label;
};
QList<LegendEntry> legendEntries();

} // namespace velkor
