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

QString setupSignatureRefusal(const QString &program, const QString &publisher)
{
    return QString::fromStdWString(
        win32::setupRefusal(QDir::toNativeSeparators(program).toStdWString(), publisher.trimmed().toStdWString()));
}

} // namespace velkor
