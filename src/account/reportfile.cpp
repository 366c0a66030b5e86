/*
 * Fetches a report stream in the background, deletes any earlier file of the same name before
 * asking, and once the stream arrives writes its bytes through a save file and hands the path to
 * the system opener. RaporAc drives that order; kaydetVeAc, eksikDosyaMetni and dosyaYaz are the
 * steps after arrival, and take `ne` so that other downloaded files can use them.
 */
#include "account/reportfile.h"

#include "common/messages.h"
#include "common/services.h"
#include "common/systemopen.h"
#include "link/backgroundload.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"

#include "dbx/marshal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace velkor {

namespace {

double gun(const QDate &d)
{
    // The date is taken at midnight, so the day number sent to the server never carries a time
    // part.
    return dbx::dateTimeToDayNumber(QDateTime(d, QTime(0, 0)));
}

} // namespace

QString RaporYolu(const QString &klasor, int raporno, int carino)
{
    // The sum is taken in 64 bits, so large numbers cannot overflow int; report 6 of customer 1234
    // gives rapor1240.pdf.
    const QString ad = QStringLiteral("rapor%1.pdf").arg(qint64(raporno) + carino);
    return klasor.isEmpty() ? ad : QDir(klasor).filePath(ad);
}

void RaporAc(BackgroundLoad &load, const DataSnapConnection &bag, const RaporTalebi &t, const QString &klasor)
{
    const QString path = RaporYolu(klasor, t.raporno, t.carino);
    // Removal comes before the request, so if this request fails, a stale file of that name cannot
    // be opened as its result.
    if (QFile::exists(path) && !QFile::remove(path)) {
        HataMesaji(QStringLiteral("Eski rapor dosyası silinemedi: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // An error of the call shows its own text in the error box (the load's rule).
    load.request<RemoteStream>(
        bag,
        [t](TServerMethods1Client &c, RemoteStream &rapor) {
            rapor = c.RaporGetir(t.raporno, t.raporno, t.idno, t.carino, t.saticiadi, gun(t.tarih1), gun(t.tarih2));
        },
        [path](const RemoteStream &rapor) { kaydetVeAc(QStringLiteral("Rapor"), rapor, path); });
}

void kaydetVeAc(const QString &ne, const RemoteStream &alinan, const QString &path)
{
    // Read in 1024-byte chunks; kept only when exactly the announced length arrived.
    const std::optional<QByteArray> bytes = alinan.bytes();
    if (!bytes) {
        HataMesaji(eksikDosyaMetni(ne, alinan));
        return;
    }
    if (!dosyaYaz(path, *bytes))
        return;
    SistemdeAc(path);
}

QString eksikDosyaMetni(const QString &ne, const RemoteStream &alinan)
{
    if (alinan.boy <= 0)
        return QStringLiteral("%1 alınamadı: sunucu dosya göndermedi.").arg(ne);
    return QStringLiteral("%1 tam inmedi (%2 / %3 bayt); kaydedilmedi. Lütfen tekrar deneyin.")
        .arg(ne)
        .arg(alinan.stream.size())
        .arg(alinan.boy);
}

bool dosyaYaz(const QString &path, const QByteArray &bytes)
{
    // A new home may not have its documents folder yet.
    const QString folder = QFileInfo(path).absolutePath();
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves no partial file there.
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        HataMesaji(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace velkor
