/*
 * Implements the update dialog. Yeni builds the source description from the service configuration:
 * the download address, the local target file, the expected signer, and whether the setup program
 * can run on this system. Each window activation starts a worker thread, but an atomic flag lets
 * only the first run IndirVeKur, which clears the old setup, downloads the new one and posts
 * progress and the outcome back to the GUI thread with queued calls. Every ending path ends the
 * process with code 0. Where the setup cannot run, the file is kept with a ".surum" note so a
 * later start for the same version reuses it.
 */
#include "app/update/update.h"

#include "app/update/updatedownload.h"
#include "app/startup/serviceconfig.h"
#include "app/update/updatesource.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/services.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace velkor {
namespace {

constexpr int kGenislik = 543;
constexpr int kYukseklik = 309;

// Removes an earlier setup program so that a failed download cannot leave an old one to be run.
QString eskiKurulumuSil(const QString &hedef)
{
    // An empty target means no local data folder was found.
    if (hedef.isEmpty())
        return QStringLiteral("Yerel uygulama veri klasörü bulunamadı");
    const QFileInfo info(hedef);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("%1 klasörü oluşturulamadı").arg(QDir::toNativeSeparators(info.absolutePath()));
    // The symlink check also catches a dangling link, for which exists() answers false because it
    // follows the link.
    if (info.exists() || info.isSymLink()) {
        QFile eski(hedef);
        if (!eski.remove())
            return QStringLiteral("%1 silinemedi: %2").arg(hedef, eski.errorString());
    }
    // An empty string means the way is clear for a new download.
    return {};
}

} // namespace

Tdosyaindir *Tdosyaindir::Yeni(QWidget *owner, int _y)
{
    Kaynak k;
    k.adres = kurulumAdresi(serviceConfig().updateHost);
    k.hedef = kurulumDosyasi(YerelVeriKlasoru());
    // The publisher name and thumbprints travel to startSetup, which decides whether the
    // downloaded file may be started.
    k.imzaci = {serviceConfig().setupPublisher, serviceConfig().setupSignerSha256};
    // The setup program is a Windows program.
    k.kurulumCalisir = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    return new Tdosyaindir(owner, _y, k);
}

Tdosyaindir::Tdosyaindir(QWidget *owner, int _y, Kaynak kaynak)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_kaynak(std::move(kaynak))
    , m_surum(_y)
{
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setFixedSize(kGenislik, kYukseklik);
    setModal(true);

    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    QFont buyuk(QStringLiteral("Tahoma"));
    buyuk.setPixelSize(27);
    sLabel1->setFont(buyuk);
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    sLabel1->setTextFormat(Qt::PlainText);
    // Mesaj builds its text with "\r\n", which the plain-text label needs as "\n".
    sLabel1->setText(Mesaj(_y).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    bilgi = new QLabel(QStringLiteral("Lütfen Bekleyin...."), this);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    QFont kalin = bilgi->font();
    kalin.setBold(true);
    bilgi->setFont(kalin);
    bilgi->setTextFormat(Qt::PlainText);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 14);
    layout->addWidget(sLabel1, 1);
    layout->addWidget(bilgi);
    layout->addWidget(ProgressBar1);

    // The dialog is centred on the owner's screen, or on the primary screen when there is no
    // owner; with no screen at all it keeps its default position.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kGenislik / 2, kYukseklik / 2));
    }
}

Tdosyaindir::~Tdosyaindir()
{
    // m_iptal is set first because the running download polls it through the pointer given to
    // SetupDownload::run; each live thread is then awaited before it is deleted.
    m_iptal = true;
    for (const QPointer<QThread> &t : std::as_const(m_threads)) {
        if (t) {
            t->wait();
            delete t.data();
        }
    }
}

QString Tdosyaindir::Mesaj(int _y)
{
    // Mesaj(7) ends with "Version: 7-" followed by the client version kIstemciSurumu.
    return QStringLiteral("Velkor Otomotiv B2B Programı Programının\r\nYeni versiyonu indirilecektir\r\n"
                          "Lütfen Bekleyiniz...!\r\nVersion: ") +
        QString::number(_y) + QLatin1Char('-') + QString::number(kIstemciSurumu);
}

QString Tdosyaindir::IlerlemeMetni(qint64 contentLength, qint64 bytesRead, const QLocale &locale)
{
    // The caller guarantees contentLength > 0; 5 MiB read out of 10 MiB gives 50.00 and
    // 5.00/10.00, formatted with the "0.00" pattern in the given locale.
    const double yuzde = double(bytesRead) / double(contentLength) * 100.0;
    const double okunan = double(bytesRead) / 1024.0 / 1024.0;
    const double toplam = double(contentLength) / 1024.0 / 1024.0;
    const QString kalip = QStringLiteral("0.00");
    return QStringLiteral("Bilgi: %") + formatNumber(yuzde, kalip, locale) + QStringLiteral("  İndirilen: ") +
        formatNumber(okunan, kalip, locale) + QLatin1Char('/') + formatNumber(toplam, kalip, locale) +
        QStringLiteral(" Mb");
}

QString Tdosyaindir::KurulumBekliyorMesaji(const QString &hedef)
{
    return QStringLiteral("Yeni sürümün kurulum programı bu bilgisayara kaydedildi:\r\n%1\r\n\r\n"
                          "Kurulum programı yalnızca Windows'ta çalışır; bu bilgisayarda başlatılamaz.\r\n"
                          "Dosyayı Windows yüklü bir bilgisayarda çalıştırınız ya da yeni sürüm için "
                          "Velkor Otomotiv ile iletişime geçiniz.")
        .arg(QDir::toNativeSeparators(hedef));
}

namespace {

// The note beside a kept setup program: the server version it is for and its size.
QString surumNotu(const QString &hedef)
{
    // The note sits beside the setup program, with ".surum" appended to its path.
    return hedef + QStringLiteral(".surum");
}

} // namespace

bool Tdosyaindir::KurulumHazir(const QString &hedef, int surum)
{
    const QFileInfo kurulum(hedef);
    if (hedef.isEmpty() || !kurulum.isFile())
        return false;
    QFile not_(surumNotu(hedef));
    // A missing, unreadable or over-100-byte note means the kept file is not trusted as ready.
    if (!QFileInfo(not_.fileName()).isFile() || !not_.open(QIODevice::ReadOnly) || not_.size() > 100)
        return false;
    const QList<QByteArray> satirlar = not_.readAll().split('\n');
    // Line one must equal the version and line two the file's current size, and the file must not
    // be empty: "12\n1048576\n" fits version 12 with a 1048576-byte file.
    return satirlar.size() >= 2 && satirlar[0].trimmed() == QByteArray::number(surum) &&
        satirlar[1].trimmed() == QByteArray::number(kurulum.size()) && kurulum.size() > 0;
}

bool Tdosyaindir::event(QEvent *e)
{
    // Every activation starts a thread, but the flag in IndirVeKur lets only the first do any
    // work.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void Tdosyaindir::FormActivate()
{
    // IndirVeKur runs on the worker thread; it touches widgets only through queued invokeMethod
    // calls.
    QThread *t = QThread::create([this] { IndirVeKur(); });
    t->setObjectName(QStringLiteral("kurulum indirme"));
    // The thread deletes itself when it finishes, which turns its QPointer null;
    // removeAll(nullptr) then prunes the list before the new thread is added.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    m_threads.removeAll(nullptr);
    m_threads.append(t);
    t->start();
}

void Tdosyaindir::IndirVeKur()
{
    // exchange returns the previous value, so only the first caller sees false and continues.
    if (m_basladi.exchange(true))
        return;

    // Where the setup program cannot run, the one fetched before for this server version serves.
    if (!m_kaynak.kurulumCalisir && KurulumHazir(m_kaynak.hedef, m_surum)) {
        QMetaObject::invokeMethod(
            this, [this] { KurulumuCalistir(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_kaynak.hedef.isEmpty())
        QFile::remove(surumNotu(m_kaynak.hedef));
    const QString hata = eskiKurulumuSil(m_kaynak.hedef);
    if (!hata.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, hata] { NetHTTPClient1RequestError(hata); }, Qt::QueuedConnection);
        return;
    }

    // Called on the worker thread; each report is posted to the dialog's thread.
    const auto ilerleme = [this](qint64 uzunluk, qint64 okunan) {
        QMetaObject::invokeMethod(
            this, [this, uzunluk, okunan] { NetHTTPClient1ReceiveData(uzunluk, okunan); }, Qt::QueuedConnection);
    };
    const SetupDownloadResult sonuc =
        SetupDownload::run(m_kaynak.adres, m_kaynak.hedef, ilerleme, &m_iptal, m_kaynak.zamanAsimi, m_kaynak.enBuyuk);
    // A cancelled download, set by the destructor, returns without posting anything to a dialog
    // that is going away.
    if (m_iptal)
        return;
    if (sonuc.ok && !m_kaynak.kurulumCalisir) {
        // Kept for the user, with the version it is for, so the next start does not fetch it again.
        QSaveFile not_(surumNotu(m_kaynak.hedef));
        if (not_.open(QIODevice::WriteOnly)) {
            not_.write(QByteArray::number(m_surum) + '\n' + QByteArray::number(QFileInfo(m_kaynak.hedef).size()) +
                       '\n');
            not_.commit();
        }
    }
    if (sonuc.ok)
        QMetaObject::invokeMethod(
            this, [this] { KurulumuCalistir(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this, [this, e = sonuc.error] { NetHTTPClient1RequestError(e); }, Qt::QueuedConnection);
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 contentLength, qint64 bytesRead)
{
    // An unknown length shows nothing, which also keeps IlerlemeMetni from dividing by zero.
    if (contentLength <= 0)
        return;
    bilgi->setText(IlerlemeMetni(contentLength, bytesRead));
    // The bar counts in kilobytes so that files beyond 2 GB still fit its int range.
    const int kb = int(std::min<qint64>(contentLength / 1024 + 1, std::numeric_limits<int>::max()));
    const bool kbOlcek = contentLength > std::numeric_limits<int>::max();
    ProgressBar1->setMaximum(kbOlcek ? kb : int(contentLength));
    // Clamped so the bar's value never exceeds its maximum.
    const qint64 konum = std::min(bytesRead, contentLength);
    ProgressBar1->setValue(kbOlcek ? int(konum / 1024) : int(konum));
    update();
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString &error)
{
    // Every download or setup error is shown and then ends the process.
    HataMesaji(QStringLiteral("Hata Oluştu !\r\nHata: ") + error);
    services().exitProcess(0);
}

void Tdosyaindir::KurulumuCalistir()
{
    // Where the setup cannot run, the user is told where the file was saved, and the process ends.
    if (!m_kaynak.kurulumCalisir) {
        BilgiMesaji(KurulumBekliyorMesaji(m_kaynak.hedef));
        services().exitProcess(0);
        return;
    }
    // Only a setup program signed by the expected publisher is started.
    const QString ret = services().startSetup(m_kaynak.hedef, {QStringLiteral("/silent")}, m_kaynak.imzaci);
    if (!ret.isEmpty()) {
        NetHTTPClient1RequestError(QStringLiteral("Kurulum programı başlatılmadı: ") + ret);
        return;
    }
    services().exitProcess(0);
}

void Tdosyaindir::reject()
{
    // Closing or escaping the dialog ends the process; QDialog::reject still runs in case
    // exitProcess returns, as under a test double.
    services().exitProcess(0);
    QDialog::reject();
}

void YeniSurumIndir(QWidget *owner, int surum)
{
    // The caller owns the dialog: exec blocks until it closes or the process ends, and it is
    // deleted afterwards.
    Tdosyaindir *w = Tdosyaindir::Yeni(owner, surum);
    w->exec();
    delete w;
}

} // namespace velkor
