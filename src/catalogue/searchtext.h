#pragma once
// What the product search box lets through: Turkish letters become their plain Latin forms and
// every letter is shown as a capital, so a part code is typed the same way on any keyboard.

#include <QChar>
#include <QString>

namespace velkor {

// One typed character through the conversion table (ğ→g, ü→u, ş→s, ö→o, ç→c, Ğ→G, Ü→U, Ş→S,
// İ→I, Ö→O, Ç→C, ı→I); any other character passes unchanged.
QChar AramaKarakteriCevir(QChar typed);

// The text as the search box shows it: every character converted, then in capitals
// ("şı" → "SI"). Capitals are made without the Turkish dotted I, as the table intends.
QString AramaMetni(const QString &typed);

} // namespace velkor
