#include "common/folders.h"

#include <QDir>

namespace velkor {
namespace {

QString folderOf(const MachineFacts &facts, UserFolder which)
{
    try {
        return facts.folder(which);
    } catch (...) {
        return {};
    }
}

} // namespace

QString VeriKlasoru(const MachineFacts &facts)
{
    const QString base = folderOf(facts, UserFolder::RoamingAppData);
    const QString path = base.isEmpty() ? QStringLiteral("velkoroto") : QDir(base).filePath(QStringLiteral("velkoroto"));
    QDir dir(path);
    if (!dir.exists())
        QDir().mkpath(path); // a fresh Linux account may not have its config home yet
    return QDir::toNativeSeparators(path);
}

QString BelgelerKlasoru(const MachineFacts &facts)
{
    return QDir::toNativeSeparators(folderOf(facts, UserFolder::Documents));
}

QString MasaustuKlasoru(const MachineFacts &facts)
{
    return QDir::toNativeSeparators(folderOf(facts, UserFolder::Desktop));
}

QString YerelVeriKlasoru(const MachineFacts &facts)
{
    return QDir::toNativeSeparators(folderOf(facts, UserFolder::LocalAppData));
}

} // namespace velkor
