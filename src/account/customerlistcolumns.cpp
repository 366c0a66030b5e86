/*
 * Lists the customer grid's 37 columns, 11 of them visible, as GridColumn values built by one
 * helper in the order they are returned. Every column is marked offered, whether shown or not, and
 * some are right aligned.
 */
#include "account/customerlistcolumns.h"

namespace velkor {

namespace {

// The bool-backed enum lets each call site read Hidden or Visible instead of a bare true or false.
enum Shown : bool { Hidden = false, Visible = true };
enum Align { Left, Right };

// The object name is the prefix plus the field, so "CARIKOD" gives "cxGrid1DBTableView1CARIKOD".
// Left leaves the GridColumn's own alignment untouched; only Right sets one.
GridColumn column(const char *field, Shown shown, Align align = Left)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.objectName = QStringLiteral("cxGrid1DBTableView1") + c.field;
    c.shown = shown;
    c.offered = true;
    if (align == Right)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

} // namespace

// The list's order is the grid's column order, hidden columns included.
GridColumns CariListesiKolonlari()
{
    return {
        column("CARINO", Hidden, Right),
        column("CARIKOD", Visible),
        column("CARIADI", Visible),
        column("SATICISI", Visible),
        column("TLBAKIYE", Visible, Right),
        column("DURUM", Visible),
        column("OZELKOD", Hidden),
        column("KOD1", Hidden),
        column("KOD2", Hidden),
        column("KOD3", Hidden),
        column("KOD4", Hidden),
        column("KOD5", Hidden),
        column("TEL1", Hidden),
        column("TEL2", Hidden),
        column("ILCE", Hidden),
        column("IL", Hidden),
        column("GSM", Hidden),
        column("SEPET", Visible, Right),
        column("YETKILI", Hidden),
        column("INDIRIM", Hidden),
        column("VADE", Hidden, Right),
        column("VADEKONTROLGUN", Hidden, Right),
        column("VADEKONTROLAY", Hidden, Right),
        column("VERGIDAIRESI", Hidden),
        column("VERGINO", Hidden),
        column("ADRES1", Hidden),
        column("ADRES2", Hidden),
        column("ANAGRUP", Hidden),
        column("ALTGRUP", Hidden),
        column("FAX1", Hidden),
        column("FAX2", Hidden),
        column("EMAIL", Hidden),
        column("ALINDI", Visible, Right),
        column("ONAYLANDI", Visible, Right),
        column("GORULDU", Visible, Right),
        column("HAZIRLANDI", Visible, Right),
        column("PARCALIHAZIRLANDI", Visible, Right),
    };
}

} // namespace velkor
