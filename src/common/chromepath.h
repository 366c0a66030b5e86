#pragma once

#include <QString>
#include <QStringList>

namespace velkor {

// Where an installed Chrome (or, off Windows, Chromium) is looked for, in order. `userName` is
// the user of the process (KullaniciAdiAl) for the per-user installation on Windows.
QStringList chromeCandidates(const QString &userName);

// The first candidate that exists as a file, else empty.
QString firstExistingFile(const QStringList &candidates);

// The installed Chrome browser, or empty when none is found.
QString ChromeYolu();

} // namespace velkor
