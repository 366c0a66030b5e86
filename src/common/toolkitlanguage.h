#pragma once
// The toolkit's own texts in the program's language. The program speaks Turkish; without this the
// toolkit's file dialogs ("Save As", "Look in:"), standard buttons ("Cancel") and the context menu
// of every text field would speak English. Numbers and dates follow displaylocale.h, not this.
//
//     installToolkitTranslation(app);  // once, after the application object is made

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace velkor {

// Where the toolkit's catalogues are looked for, in order: the toolkit's own translations folder
// (a Linux installation), then "translations" beside the program (a Windows installation).
QStringList toolkitTranslationFolders();

// Installs the toolkit's Turkish catalogue ("qtbase_tr") from the first of `folders` that holds
// it. False, changing nothing, when none does (the toolkit's English texts stay).
bool installToolkitTranslation(QCoreApplication &app, const QStringList &folders = toolkitTranslationFolders());

} // namespace velkor
