#pragma once
// Pieces of the data packet format shared by its decoder and encoder.

#include <QByteArray>
#include <QString>

#include <array>

namespace dbx::packet {

inline constexpr quint32 kMagic = 0xBDE01996; // bytes 96 19 E0 BD
inline constexpr int kHeaderSize = 24;
inline constexpr int kMajorVersion = 1;
inline constexpr int kMinorVersion = 0;
inline constexpr int kHeaderProperties = 3;

// Day counts: DATE values and the day part of TIMESTAMP/DATETIME count 0001-01-01 as day 1.
inline constexpr qint64 kDaysTo18991230 = 693594;
inline constexpr qint64 kMsPerDay = 86400000;

// BCD values (inferred layout): the first `size` bytes of a 34-byte packed-decimal record:
//   byte 0   precision (number of digits, up to 64)
//   byte 1   bit 7 sign (set = negative), bit 6 special, bits 0-5 number of decimal places
//   byte 2…  the digits, two per byte, high nibble first, most significant first
// Only this pair of functions knows the layout.
inline constexpr int kBcdRecordSize = 34;
// Decimal text ("-12.50") of the record at p, size bytes; false (with *error set) on a bad record.
bool bcdToText(const uchar *p, int size, QString *out, const char **error);
// The 34-byte record for decimal text; false when the text is not a decimal of at most 64 digits.
bool textToBcd(const QString &text, QByteArray *out);

// Single-byte text in a Windows code page: a 256-entry table of UTF-16 units, built once per code
// page from the platform's converters. Throws DataPacketError for a code page it cannot convert.
using CodePageTable = std::array<char16_t, 256>;
const CodePageTable &codePageTable(int codePage);
// The reverse (encoding); characters the code page lacks become '?'.
QByteArray encodeCodePage(const QString &text, int codePage);

} // namespace dbx::packet
