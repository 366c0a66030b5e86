#pragma once
// A shared library the program opens when a feature first needs it rather than at start, so
// that the login does not wait for libraries it never uses (the workbook writer and reader). Its
// functions are looked up by name into typed pointers.
//
//     LazyLibrary lib("xlsxwriter", 4);
//     lib.bind(api.workbook_close, "workbook_close");
//     if (!lib.ok()) ... lib.error() ...

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace velkor {

class LazyLibrary
{
public:
    // `name` without prefix or suffix ("xlsxwriter" for libxlsxwriter.so.4); opened at once. The
    // other names are tried in turn when it is not found (Windows builds name their DLLs
    // differently: "libminizip-1.dll").
    LazyLibrary(const QString &name, int majorVersion, const QStringList &otherNames = {});
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // Points `fn` at the library's function `symbol` (null when it is missing; ok() then says so).
    template <class F>
    void bind(F &fn, const char *symbol)
    {
        fn = reinterpret_cast<F>(resolve(symbol));
    }

    // True when the library opened and every bound function was found.
    bool ok() const { return m_error.isEmpty(); }
    // What went wrong first, for a message ("… yüklenemedi: …").
    QString error() const { return m_error; }

private:
    QFunctionPointer resolve(const char *symbol);

    QLibrary m_library; // never unloaded: the pointers stay valid for the process
    QString m_error;
};

} // namespace velkor
