/*
 * Resolves the user's folders from a MachineFacts and returns them with the platform's separators.
 * A folder lookup that throws counts as no folder. VeriKlasoru also creates the program's data
 * folder when it is missing and, outside Windows, limits it to its owner.
 */
#include "common/folders.h"

#include <QDir>
#include <QFile>

namespace velkor {
namespace {

// Any exception from the facts becomes an empty string, so the functions below see "no such
// folder" and never a throw.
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
    // Example: a base of /home/u/.config gives /home/u/.config/velkoroto. An empty base leaves the
    // bare relative name, which resolves against the working directory.
    const QString path =
        base.isEmpty() ? QStringLiteral("velkoroto") : QDir(base).filePath(QStringLiteral("velkoroto"));
    QDir dir(path);
    if (!dir.exists()) {
        QDir().mkpath(path); // a fresh Linux account may not have its config home yet
#ifndef Q_OS_WIN
        // It holds the remembered password: for the user alone.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    }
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
