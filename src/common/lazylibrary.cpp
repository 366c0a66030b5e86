/*
 * Opens a shared library by its base name and version, then by each alternative name, and keeps
 * the first failure for error(). resolve() records a missing symbol only when no earlier error is
 * set, so error() reports what went wrong first.
 */
#include "common/lazylibrary.h"

namespace velkor {

LazyLibrary::LazyLibrary(const QString &name, int majorVersion, const QStringList &otherNames)
    : m_library(name, majorVersion)
{
    if (m_library.load())
        return;
    // The first name's error is kept, since it tells why the preferred library failed.
    const QString firstError = m_library.errorString();
    for (const QString &other : otherNames) {
        m_library.setFileName(other);
        if (m_library.load())
            return;
    }
    m_error = QStringLiteral("%1 kitaplığı yüklenemedi: %2").arg(name, firstError);
}

QFunctionPointer LazyLibrary::resolve(const char *symbol)
{
    if (!m_library.isLoaded())
        return nullptr;
    const QFunctionPointer fn = m_library.resolve(symbol);
    if (!fn && m_error.isEmpty())
        m_error = QStringLiteral("%1 kitaplığında %2 bulunamadı").arg(m_library.fileName(), QLatin1String(symbol));
    return fn;
}

} // namespace velkor
