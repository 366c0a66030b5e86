/*
 * Looks for the toolkit's Turkish catalogue in each folder in turn and installs the first one that
 * loads.
 */
#include "common/toolkitlanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velkor {

QStringList toolkitTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

bool installToolkitTranslation(QCoreApplication &app, const QStringList &folders)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const QString &folder : folders) {
        auto *catalogue = new QTranslator(&app);
        if (catalogue->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(catalogue))
            return true;
        // A catalogue that did not load or install is deleted at once, so only the installed one
        // stays owned by the application.
        delete catalogue;
    }
    return false;
}

} // namespace velkor
