#pragma once
// Tab captions may carry a count: "12=Yeni Stoklar" is the title "Yeni Stoklar" with the count
// 12, drawn as the title with "(12)" in the tab's corner. The loads write their row counts so.

#include <QString>

namespace velkor {

struct TSonuc
{
    int sayi = 0;   // the count; 0 shows none
    QString baslik; // the title
};

inline constexpr int kTabTitleMaxLength = 100;

// Parses a caption. The count is the whole number before the first "=" (blanks around it
// allowed; a sign allowed, a negative count shows nothing); the title is the text after it, cut
// to 100 characters. A caption without "=", or whose text before the first "=" is not a whole
// number in the integer range, carries no count: count 0 and the whole caption (cut to 100
// characters) is the title, so a title that itself holds "=" is shown as written.
TSonuc parseTabCaption(const QString &caption);

// The caption for a title and a count, e.g. tabCaption(12, "Yeni Stoklar") is "12=Yeni Stoklar".
QString tabCaption(qint64 count, const QString &title);

} // namespace velkor
