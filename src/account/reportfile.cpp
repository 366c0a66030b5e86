#include "account/reportfile.h"

#include "common/messages.h"
#include "common/services.h"
#include "common/systemopen.h"
#include "server/backgroundload.h"
#include "server/servermethodsclient.h"

#include "dbx/marshal.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace velkor {

namespace {

double gun(const QDate &d)
{
    return dbx::dateTimeToDayNumber(QDateTime(d, QTime(0, 0)));
}

} // namespace

QString RaporYolu(const QString &klasor, int raporno, int carino)
{
    const QString ad = QStringLiteral("rapor%1.pdf").arg(qint64(raporno) + carino);
    return klasor.isEmpty() ? ad : QDir(klasor).filePath(ad);
}

void RaporAc(BackgroundLoad &load, const DataSnapConnection &bag, const RaporTalebi &t, const QString &klasor)
{
    const QString path = RaporYolu(klasor, t.raporno, t.carino);
    if (QFile::exists(path) && !QFile::remove(path)) {
        HataMesaji(QStringLiteral("Eski rapor dosyası silinemedi: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    using Rapor = std::optional<QByteArray>;
    load.request<Rapor>(
        bag,
        [t](TServerMethods1Client &c, Rapor &rapor) {
            try {
                // Read in 1024-byte chunks; kept only when exactly the announced length arrived.
                rapor = c.RaporGetir(t.raporno, t.raporno, t.idno, t.carino, t.saticiadi, gun(t.tarih1), gun(t.tarih2))
                            .bytes();
            } catch (...) {
                // A failed transfer writes nothing and says nothing.
                rapor.reset();
            }
        },
        [path](Rapor &rapor) {
            if (!rapor)
                return;
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(*rapor) != rapor->size() || !file.commit()) {
                HataMesaji(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
                return;
            }
            SistemdeAc(path);
        });
}

} // namespace velkor
