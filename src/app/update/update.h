#pragma once
// The update window "Dosya İndir": shown instead of the login when the server expects another
// client version. On its first activation it downloads the setup program on a thread of its own,
// shows the progress, starts the setup program with "/silent" and ends the process. Every way out
// of it ends the process with code 0.
//
// The setup program is started through the services seam (startProgram) once the seam has found
// it signed by the configured publisher (startSetup: a valid Authenticode signature on Windows by the
// certificate the build pins;
// elsewhere a setup program is never started). A refusal is shown as the download's error.

#include "common/services.h"

#include <QDialog>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>

class QLabel;
class QProgressBar;
class QThread;

namespace velkor {

// The client version this build is.
inline constexpr int kIstemciSurumu = 11;

class Tdosyaindir : public QDialog
{
    Q_OBJECT
public:
    // What is downloaded where; Yeni() takes the update host and the local data folder.
    struct Kaynak
    {
        QUrl adres;
        QString hedef;
        int zamanAsimi = 60000;             // ms, connection and answer
        qint64 enBuyuk = qint64(512) << 20; // the largest setup program taken, on the wire or expanded
        SetupSigner imzaci;                 // who must have signed the setup program (services().startSetup)
        // Whether this system can run the setup program (Windows). Where it cannot, the program
        // is kept with a note of the server version it is for, the user is told where it is and
        // what to do, and a later start with the same version does not fetch it again.
        bool kurulumCalisir = true;
    };

    // The window for server version `_y`, fetching from the configured update host into the
    // local application-data folder.
    static Tdosyaindir *Yeni(QWidget *owner, int _y);
    Tdosyaindir(QWidget *owner, int _y, Kaynak kaynak);
    ~Tdosyaindir() override;

    // The message for server version `_y`, lines separated by "\r\n".
    static QString Mesaj(int _y);
    // What a user on a system that cannot run the setup program is told: where it is and what to do.
    static QString KurulumBekliyorMesaji(const QString &hedef);
    // Whether `hedef` is the whole setup program of server version `surum`, fetched before.
    static bool KurulumHazir(const QString &hedef, int surum);
    // The progress line for `bytesRead` of `contentLength` bytes in `locale`'s number format.
    static QString IlerlemeMetni(qint64 contentLength, qint64 bytesRead, const QLocale &locale = QLocale());

    const Kaynak &kaynak() const { return m_kaynak; }
    bool basladi() const { return m_basladi.load(); }

    // Starts IndirVeKur on a new thread; called on every activation of the window.
    void FormActivate();
    // The download and the start of the setup program; runs once however often it is called.
    // Runs on the download thread; reports to the window through the UI thread.
    void IndirVeKur();
    // Progress report (UI thread): changes the display only when the content length is known.
    void NetHTTPClient1ReceiveData(qint64 contentLength, qint64 bytesRead);
    // Failure (UI thread): the error box, then the end of the process.
    void NetHTTPClient1RequestError(const QString &error);
    // Starts the saved setup program silently and ends the process (UI thread).
    void KurulumuCalistir();

    QLabel *sLabel1 = nullptr;
    QLabel *bilgi = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

public slots:
    // Closing the window in any way ends the process.
    void reject() override;

protected:
    bool event(QEvent *e) override;

private:
    Kaynak m_kaynak;
    int m_surum = 0;
    std::atomic<bool> m_basladi{false};
    std::atomic<bool> m_iptal{false};
    QList<QPointer<QThread>> m_threads;
};

// The login's step for another server version: the update window, modal. Does not come back in
// a running client (the window ends the process).
void YeniSurumIndir(QWidget *owner, int surum);

} // namespace velkor
