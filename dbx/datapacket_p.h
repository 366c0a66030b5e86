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

// BCD and FMTBCD values: an 18-byte packed-decimal record, whatever size the column descriptor
// announces (inferred from the library's own writer; no captured packet holds one yet):
//   byte 0   precision (number of digits, up to 32)
//   byte 1   bit 7 sign (set = negative), bit 6 special, bits 0-5 number of decimal places
//   byte 2…  the digits, two per byte, high nibble first, most significant first
// Only these functions know the layout.
inline constexpr int kBcdRecordSize = 18;
inline constexpr int kBcdMaxDigits = (kBcdRecordSize - 2) * 2;
// Decimal text ("-12.50") of the record at p, size bytes; false (with *error set) on a bad record.
bool bcdToText(const uchar *p, int size, QString *out, const char **error);
// The 18-byte record for decimal text; false when the text is not a decimal of at most 32 digits.
bool textToBcd(const QString &text, QByteArray *out);
// The size a BCD/FMTBCD column descriptor announces for a precision: half the precision rounded up
// to an even number, plus 2 (the column also carries WIDTH = precision and DECIMALS = scale).
int bcdColumnSize(int precision);

// DATETIME values: a 16-byte record, little-endian: year, month, day, hour, minute, second as
// u16, then milliseconds as u32 (inferred from the library's own writer; no captured sample).
inline constexpr int kDateTimeRecordSize = 16;

// The header's properties word: bit 2 says the data offset word is filled in, which a writer
// does only when the metadata ends below 64 KB.
inline constexpr quint32 kHeaderPropertyDataOffset = 2;

// Single-byte text in a Windows code page: a 256-entry table of UTF-16 units, built once per code
// page from the platform's converters. Throws DataPacketError for a code page it cannot convert.
using CodePageTable = std::array<char16_t, 256>;
const CodePageTable &codePageTable(int codePage);
// The reverse (encoding); characters the code page lacks become '?'.
QByteArray encodeCodePage(const QString &text, int codePage);

} // namespace dbx::packet
