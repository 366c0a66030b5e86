#pragma once
// The column kinds fuzz_rowcodec decodes a row as. Its input's first byte picks one (its low five
// bits, modulo the count) and says how the table is filled before the row goes in (the fills
// below); the rest is the row. makeseeds writes its seeds with the same table.
#include "dbx/rowset.h"

#include <cstddef>

namespace velkor::fuzz {

struct RowType
{
    int type;
    int subType = dbx::SubType::None;
};

inline constexpr RowType kRowTypes[] = {
    {dbx::Type::Int8},
    {dbx::Type::Int16},
    {dbx::Type::Int32},
    {dbx::Type::Int64},
    {dbx::Type::UInt8},
    {dbx::Type::UInt16},
    {dbx::Type::UInt32},
    {dbx::Type::UInt64},
    {dbx::Type::Boolean},
    {dbx::Type::Double},
    {dbx::Type::Single},
    {dbx::Type::WideString},
    {dbx::Type::AnsiString},
    {dbx::Type::Bytes},
    {dbx::Type::VarBytes},
    {dbx::Type::Bcd},
    {dbx::Type::Currency},
    {dbx::Type::Date},
    {dbx::Type::Time},
    {dbx::Type::DateTime},
    {dbx::Type::TimeStamp},
    {dbx::Type::JsonValue},
    {dbx::Type::BinaryBlob},
    {dbx::Type::Variant},
    {dbx::Type::Table},
    {dbx::Type::Callback},
    {dbx::Type::Blob},
    {dbx::Type::Blob, dbx::SubType::Memo},
    {dbx::Type::Blob, dbx::SubType::WideMemo},
    {dbx::Type::Object},
};
inline constexpr size_t kRowTypeCount = sizeof kRowTypes / sizeof kRowTypes[0];

// Fills, in the first byte's top three bits: the table first gets rows that bring the row's values
// to the edges of its storage, so that small inputs reach them. A text column's store is filled up
// to a few bytes before the end of its first 32 KB or of its full 64 KB chunk; a column of any
// kind gets null rows up to a few rows before the end of its first chunk of 4096. The other
// values fill nothing (filling costs time: most inputs go without).
inline constexpr unsigned kFillText32K = 0xA0;
inline constexpr unsigned kFillText64K = 0xC0;
inline constexpr unsigned kFillRows = 0xE0;
inline constexpr unsigned kFillMask = 0xE0;

inline const RowType &rowTypeOf(unsigned char first)
{
    return kRowTypes[(first & 0x1F) % kRowTypeCount];
}

// The first byte of an input that decodes its row as `type`/`subType` after the fill `fill`.
inline char rowTypeByte(int type, int subType = dbx::SubType::None, unsigned fill = 0)
{
    for (size_t i = 0; i < kRowTypeCount; ++i) {
        if (kRowTypes[i].type == type && kRowTypes[i].subType == subType)
            return char(i | fill);
    }
    return 0;
}

} // namespace velkor::fuzz
