#include "common/lazylibrary.h"

namespace velkor {

LazyLibrary::LazyLibrary(const QString &name, int majorVersion) : m_library(name, majorVersion)
{
    if (!m_library.load())
        m_error = QStringLiteral("%1 kitaplığı yüklenemedi: %2").arg(name, m_library.errorString());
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
