#pragma once
// The application's title, "Velkor Otomotiv B2B": the caption a message box without a caption of
// its own shows. It is kept apart from the toolkit's application display name on purpose: the
// platform appends that name to every window title ("Giriş — …"), while each window here shows
// exactly its own caption.

#include <QString>

namespace velkor {

void setApplicationTitle(const QString &title);
// The title set last; the application's name until one is set.
QString applicationTitle();

} // namespace velkor
