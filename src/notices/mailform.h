#pragma once
// "Mail Gönder" (`Tmailform`): the user writes a subject and a message; the server receives them
// with the customer's account details (fetched again for every send by the machine identifier)
// and forwards them. The message travels as the comma text of its lines (common/commatext.h).
//
// The send runs in the background on the window's own copy of the connection; "Gönder" rests
// until it has ended, and so does every way of closing the window ("Kapat", Escape, the frame),
// so the window and its connection outlive the send. A link that cannot be opened shows the link
// message, then the send's error box; any error of the server calls shows the error box. The
// window stays open after a send, for the next one.

#include "common/linkcheck.h"
#include "link/connection.h"
#include "link/records/tsonucbilgisi.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

class BackgroundLoad;

inline constexpr const char *kMailBaslikYok = "Lütfen Başlık Giriniz !";
inline constexpr const char *kMailKonuYok = "Lütfen Konu Giriniz !";
inline constexpr const char *kMailGonderildi = "Mail Gönderildi !";
inline constexpr const char *kMailHatasi = "Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !";

class Tmailform : public QDialog
{
    Q_OBJECT
public:
    explicit Tmailform(QWidget *parent = nullptr);
    ~Tmailform() override;

    // Sets the window up on a copy of `_c`'s settings and of the session record `_b`.
    void Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b);

    void Button2Click(); // "Gönder": checks, then sends in the background
    void Button1Click(); // "Kapat": closes unless a send runs

    bool isSending() const;
    void setLinkPause(Pause pause);

    DataSnapConnection con;
    TSonucBilgisi Bilgim;

    QLineEdit *baslik = nullptr;
    QPlainTextEdit *konu = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BackgroundLoad *m_load;
};

} // namespace velkor
