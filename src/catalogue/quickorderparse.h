#pragma once
// The lines of a quick order as the dealer gives them: pasted text, a CSV file or the first sheet
// of an Excel workbook, each line a part code and a quantity.
//
// A line splits at a tab, else at a ";", else at a "," (quotes keep a separator inside a field,
// as a CSV writes it); a line with none of them splits at blanks, and then the last word is the
// quantity when it is a number, so an OEM number written with blanks ("7712 345 678") still
// arrives whole: its whole text is kept as a second reading to look up when the first finds
// nothing. A missing quantity is 1. A quantity is a whole number from 1 to 10000 ("3", "3,00");
// anything else marks the line as having a bad quantity. Blank lines are skipped, and so is a
// first line of column names (no digit in it, and a second column that is no quantity, such as
// "Kod;Adet").
//
// A quick order is a list a person reads over: it takes at most kQuickOrderMaxLines lines (rows of
// a sheet), and says when a source goes on beyond them. A workbook's cells right of
// kQuickOrderMaxColumns are not read.

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

struct QuickOrderLine
{
    int sourceLine = 0; // 1-based line (or row) of the source, for messages
    QString code;       // the part code as given, blanks at its ends removed
    QString wholeLine;  // a blank-split line's whole text, looked up when `code` finds nothing
    QString lastWord;   // a blank-split line's last word when it is no number ("TO-10140 abc"): when
                        // the whole text is no code but the words before it are, it was a quantity
                        // typed wrong
    int quantity = 1;
    QString error; // why the line cannot be ordered (a bad quantity, no code); empty when it can

    bool ok() const { return error.isEmpty(); }
};

// The smallest and largest quantity of a line (the quantity dialog's range).
inline constexpr int kQuickOrderMinQuantity = 1;
inline constexpr int kQuickOrderMaxQuantity = 10000;

// The most lines (source lines, sheet rows) a quick order takes, and the columns read of a sheet.
inline constexpr int kQuickOrderMaxLines = 5000;
inline constexpr int kQuickOrderMaxColumns = 16;

// What the dealer is told when a source goes on beyond kQuickOrderMaxLines.
QString quickOrderTruncatedText();
// The line's error for a quantity text that is no quantity.
QString quickOrderBadQuantity(const QString &text);

// A quantity text as a whole number in range; false for anything else. Empty is not a quantity.
bool parseQuickOrderQuantity(const QString &text, int &quantity);

// Pasted text or a CSV file's text, up to line kQuickOrderMaxLines; `truncated` (when given) says
// whether lines with text follow.
QList<QuickOrderLine> parseQuickOrderText(const QString &text, bool *truncated = nullptr);
// Rows already split into cells (a workbook's sheet): the first cell is the code, the second the
// quantity.
QList<QuickOrderLine> parseQuickOrderRows(const QList<QStringList> &rows);

// The first `maxLines` lines of `text` (a paste), and whether lines with text follow.
QString firstLinesOf(const QString &text, int maxLines, bool *truncated);

// The text of a CSV file's bytes: UTF-8 (with or without its mark) when the bytes are valid UTF-8,
// else the Turkish Windows code page a Turkish Excel saves in.
QString decodeQuickOrderCsv(const QByteArray &bytes);

// Reads a quick order file: ".xlsx" as a workbook, anything else as CSV text. False with a
// message the dealer can read when the file cannot be read; `truncated` (when given) says whether
// the file goes on beyond kQuickOrderMaxLines.
bool readQuickOrderFile(const QString &path, QList<QuickOrderLine> &lines, QString &error, bool *truncated = nullptr);

} // namespace velkor
