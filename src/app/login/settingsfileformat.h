#pragma once
// The text of a Windows INI file as the Windows profile functions read and write it, so that an
// `ayar.ini` written by the earlier Windows client is understood and one written here still suits
// it.
//
// Encodings: a file that starts with a UTF-16 byte-order mark (little or big endian) is UTF-16;
// one that starts with the UTF-8 mark is UTF-8; anything else is Windows-1254 (the Turkish ANSI
// code page), which is how the profile functions write a file without a mark. Writing keeps the
// file's own encoding, except that Windows-1254 text that would lose a character (one the code
// page lacks) is written as UTF-16 LE with its mark instead: the profile functions read that too.
//
// Lookup follows the profile functions: section and key names are compared without regard to
// case, blanks around names and values are ignored, a value wrapped in a matching pair of quotes
// loses them, lines starting with ';' are comments, and the first matching key wins. Setting a
// value replaces that first key's line, or adds the key at the end of its section (the section at
// the end of the file when missing); every other line is kept as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velkor {

class IniText
{
public:
    enum class Encoding { Windows1254, Utf16LE, Utf16BE, Utf8 };

    IniText() = default;

    // Reads the file's bytes; never fails (bytes the encoding cannot map become U+FFFD).
    static IniText decode(const QByteArray &bytes);
    // The bytes to write, in encoding() (with its mark), lines ended by CR LF.
    QByteArray encode() const;

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    const QStringList &lines() const { return m_lines; }

private:
    // Index range [first, end) of the body lines of `section`; nullopt when it is missing.
    std::optional<std::pair<qsizetype, qsizetype>> sectionRange(const QString &section) const;

    QStringList m_lines;
    Encoding m_encoding = Encoding::Windows1254;
};

// True when every character of `text` has a byte in Windows-1254.
bool fitsWindows1254(const QString &text);

} // namespace velkor
