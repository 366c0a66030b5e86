#pragma once
// The opening adverts: after the start loads and after every server push the main window shows
// the distributor's adverts in a modal window (`Tacilisreklam`) when the server reports any. The
// window shows one advert at a time (title and picture) and pages with its arrow buttons or the
// arrow keys; any other key and "Kapat" close it without a choice, and a click on the picture
// closes it with the advert's search key when it has one (notices/searchkey.h).
//
// Every advert is fetched in the background on the window's own copy of the connection (the link
// check shows its box when the server cannot be reached); one fetch at a time, the buttons and
// arrow keys rest meanwhile. Each fetch refreshes the count, so paging forward stops at the
// server's current count; paging only moves while the advert shown is below it (a count of 0, as
// after a failed count, never pages). A window closed while a fetch runs drops its late answer.
// An advert picture that is not a readable JPEG (or not hexadecimal text) fails that fetch with
// its message; the window keeps what it showed.

#include "common/linkcheck.h"
#include "notices/searchkey.h"
#include "link/connection.h"
#include "link/records/tsonucbilgisi.h"

#include <QDialog>
#include <QImage>

#include <exception>
#include <functional>

class QLabel;
class QToolButton;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class BusyIndicator;
class CountTabWidget;
class ZoomImage;

class Tacilisreklam : public QDialog
{
    Q_OBJECT
public:
    explicit Tacilisreklam(QWidget *parent = nullptr);
    ~Tacilisreklam() override;

    // Sets the window up on a copy of `_c`'s settings and of the session record `_b`, and starts
    // fetching advert 1.
    void Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b);
    // Fetches and shows advert `i` (from 1).
    void REsimGoster(int i);

    void Button1Click();    // previous
    void Button2Click();    // next
    void Button1xxxClick(); // "Kapat"
    void cxImage1Click();
    // Keyboard: left and right arrows page (not while a fetch runs); any other key closes.
    // Returns true when the key was consumed.
    bool FormKeyDown(int key);

    void setLinkPause(Pause pause);
    bool isBusy() const;

    int adet = 0;
    int sirasi = 1;
    QString arama;
    DataSnapConnection con;
    TSonucBilgisi Bilgim;

    QLabel *Label1 = nullptr;
    ZoomImage *cxImage1 = nullptr; // the picture, with its zoom slider; a click closes the window
    QToolButton *Button1 = nullptr;
    QToolButton *Button2 = nullptr;
    BusyIndicator *gifstokara = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1xxx = nullptr;

    // The picture as shown (full size).
    const QImage &picture() const { return m_picture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void konumYaz();
    void setBusy(bool busy);

    BackgroundLoad *m_load;
    QImage m_picture;
};

// The position text: "3 / 5".
QString reklamKonumu(int sirasi, int adet);

// Fetches the advert count in the background into `adet` (0 first; 0 again after an error of the
// call, silently) and writes it as the announcements tab's count ("N=Duyurular").
void AcilisReklamAdetAl(BackgroundLoad &load, const DataSnapConnection &bagc, int &adet, CountTabWidget *tabs,
                        QWidget *duyuruTab, std::function<void(std::exception_ptr)> done = {});

// Shows the adverts window modally when `adet` is above 0 and acts on the chosen search key once
// the window is gone. `exec` runs the window (tests answer it); by default QDialog::exec.
void AcilisReklamGoster(int adet, QWidget *owner, const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
                        const SearchKeyActions &actions, const std::function<int(Tacilisreklam &)> &exec = {});

} // namespace velkor
