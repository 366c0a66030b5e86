#pragma once
// Parts the document windows (order detail, open-order balances, invoice, collection) build alike:
// bold value labels, the "Sipariş Bilgileri" box, the "Tutar" box with the five totals, and the
// column of "Kapat" and "Excel Kaydet".

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace velkor {

struct SiparisToplamlari;
class TSiparisDipAyrinti;

// A bold, selectable label that shows one value.
QLabel *degerEtiketi(const char *name, QWidget *parent);

// The controls of the "Sipariş Bilgileri" box, named as the windows name them.
struct SiparisBilgiEtiketleri
{
    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
};

// The "Sipariş Bilgileri" box: status, delivery, cargo type, cargo and who gave the order, beside
// the read-only "Mesajınız:" and "Siparişi Alanın Notu:".
QGroupBox *siparisBilgileriKutusu(QWidget *parent, SiparisBilgiEtiketleri &etiketler);

// The labels of the "Tutar" box, named as the windows name them.
struct TutarEtiketleri
{
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
};

// Writes an order's totals into the box's labels (money pattern; the grand total with two digits).
void tutarlariYaz(const TutarEtiketleri &etiketler, const SiparisToplamlari &toplamlar);

// Writes an order's footer record into the "Sipariş Bilgileri" box; `alaninNotu` is the note of
// whoever took the order as the window shows it.
void siparisBilgileriniYaz(const SiparisBilgiEtiketleri &etiketler, const TSiparisDipAyrinti &dip,
                           const QString &alaninNotu);

// The "Tutar" box: "Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:".
QGroupBox *tutarKutusu(QWidget *parent, TutarEtiketleri &etiketler);

// The buttons column: "Kapat" (object name `kapatAdi`) over "Excel Kaydet" (`Button2`).
QVBoxLayout *kapatVeExcel(QWidget *parent, const char *kapatAdi, QPushButton *&kapat, QPushButton *&excel);

} // namespace velkor
