/*
 * Converts Qt paths and argument lists into the wide strings and native separators the win32 shell
 * and signature calls take, and hands back their results as true or false or, for a setup program,
 * as the reason it did not start.
 */
#include "common/windowsshell.h"

#include "common/win32/shell.h"
#include "common/win32/signature.h"

#include <QDir>

namespace velkor {

bool shellStartProgram(const QString &program, const QStringList &arguments, bool maximised)
{
    std::vector<std::wstring> wide;
    wide.reserve(size_t(arguments.size()));
    for (const QString &a : arguments)
        wide.push_back(a.toStdWString());
    return win32::startProgram(QDir::toNativeSeparators(program).toStdWString(), wide,
                               maximised ? win32::WindowShow::Maximised : win32::WindowShow::Normal);
}

bool shellOpenDocument(const QString &path)
{
    return win32::openFile(QDir::toNativeSeparators(path).toStdWString());
}

bool shellMarkFromInternet(const QString &path)
{
    return win32::markFromInternet(QDir::toNativeSeparators(path).toStdWString());
}

QString shellStartSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer)
{
    win32::SignerPin pin;
    // Only the publisher name is trimmed of surrounding blanks; the thumbprints pass as given,
    // since the pin accepts any case, blanks and colons.
    pin.publisher = signer.publisher.trimmed().toStdWString();
    for (const QString &p : signer.sha256)
        pin.sha256.push_back(p.toStdWString());
    std::vector<std::wstring> wide;
    for (const QString &a : arguments)
        wide.push_back(a.toStdWString());
    return QString::fromStdWString(win32::startSetup(QDir::toNativeSeparators(program).toStdWString(), wide, pin));
}

} // namespace velkor
