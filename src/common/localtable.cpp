/*
 * Holds a result set in memory as columns. Each column keeps its values in the one array chosen by
 * its field type's storage kind, with a null bitmap beside it. Rows are loaded either whole,
 * through appendRow converting QVariants, or value by value through the typed append methods
 * closed by endRow. Both paths leave every column exactly m_rows long, cutting off leftovers of a
 * row that never ended. Reads go by row and column, or by field name at the cursor moved by first,
 * next, prior, last and locate. Listeners hear of resets, appended rows, changed values and cursor
 * moves unless disableControls has paused them.
 */
#include "common/localtable.h"

#include "common/chunkedarray.h"
#include "common/numbers.h"
#include "common/textstore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velkor {

// Unknown and all text-like types fall through to Text, so every field type has an array to go to.
StorageKind storageOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return StorageKind::Int;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return StorageKind::Real;
    case FieldType::Boolean:
        return StorageKind::Bool;
    case FieldType::Date:
        return StorageKind::Date;
    case FieldType::Time:
        return StorageKind::Time;
    case FieldType::DateTime:
        return StorageKind::DateTime;
    case FieldType::Blob:
        return StorageKind::Bytes;
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        break;
    }
    return StorageKind::Text;
}

// Unsigned integers are widened one step so they fit: UInt8 becomes SmallInt, UInt16 becomes
// Integer and UInt32 becomes LargeInt.
FieldType fieldTypeOf(const dbx::ColumnDesc &desc)
{
    using namespace dbx;
    switch (desc.type) {
    case Type::AnsiString:
        return FieldType::String;
    case Type::WideString:
        return FieldType::WideString;
    case Type::Int8:
    case Type::UInt8:
    case Type::Int16:
        return FieldType::SmallInt;
    case Type::UInt16:
    case Type::Int32:
        return FieldType::Integer;
    case Type::UInt32:
    case Type::Int64:
    case Type::UInt64:
        return FieldType::LargeInt;
    case Type::Double:
    case Type::Single:
        // Some drivers mark money columns as doubles with the money subtype.
        return desc.subType == SubType::Money ? FieldType::Currency : FieldType::Float;
    case Type::Currency:
        return FieldType::Currency;
    case Type::Bcd:
        return FieldType::Bcd;
    case Type::Boolean:
        return FieldType::Boolean;
    case Type::Date:
        return FieldType::Date;
    case Type::Time:
        return FieldType::Time;
    case Type::DateTime:
    case Type::TimeStamp:
        return FieldType::DateTime;
    case Type::Blob:
        // A blob marked as memo or wide memo holds text and is stored as a string.
        if (desc.subType == SubType::Memo || desc.subType == SubType::WideMemo)
            return FieldType::Memo;
        return FieldType::Blob;
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob:
        return FieldType::Blob;
    // Types not listed become Unknown and are stored as text.
    default:
        return FieldType::Unknown;
    }
}

bool isNumeric(FieldType type)
{
    const StorageKind k = storageOf(type);
    return k == StorageKind::Int || k == StorageKind::Real;
}

// Returns a fixed name per type; a value outside the listed cases also gives "Unknown".
const char *fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown:
        return "Unknown";
    case FieldType::String:
        return "String";
    case FieldType::WideString:
        return "WideString";
    case FieldType::Memo:
        return "Memo";
    case FieldType::SmallInt:
        return "SmallInt";
    case FieldType::Integer:
        return "Integer";
    case FieldType::LargeInt:
        return "LargeInt";
    case FieldType::Float:
        return "Float";
    case FieldType::Currency:
        return "Currency";
    case FieldType::Bcd:
        return "Bcd";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Date:
        return "Date";
    case FieldType::Time:
        return "Time";
    case FieldType::DateTime:
        return "DateTime";
    case FieldType::Blob:
        return "Blob";
    }
    return "Unknown";
}

namespace {

// One null flag per row, 64 to a word. Words exist only up to the last null row so far: a value
// that is not null costs nothing here, and a row past the words is not null.
class NullFlags
{
public:
    void reserve(size_t rows) { m_words.reserve((rows + 63) / 64); }
    bool operator[](size_t row) const
    {
        const size_t w = row / 64;
        // A row beyond the stored words reads as not null. For example, with one word, row 70
        // (word 1) gives false without touching memory.
        return w < m_words.size() && ((m_words[w] >> (row % 64)) & 1u);
    }
    void set(size_t row, bool null)
    {
        const size_t w = row / 64;
        const quint64 bit = quint64(1) << (row % 64);
        // Setting a flag grows the words to reach the row. Clearing a row past the words does
        // nothing, because that row already reads as not null.
        if (null) {
            if (w >= m_words.size())
                m_words.resize(w + 1);
            m_words[w] |= bit;
        } else if (w < m_words.size()) {
            m_words[w] &= ~bit;
        }
    }
    // Clears the flags from row `rows` on.
    void truncate(size_t rows)
    {
        // Example: rows = 70 keeps two words and masks word 1 to its low 6 bits. Rows 64-69 keep
        // their flags, and rows 70-127 are cleared.
        const size_t words = (rows + 63) / 64;
        if (m_words.size() > words)
            m_words.resize(words);
        // Masks only when the last kept word is partly used and really exists. When the words
        // already end earlier, there is nothing to clear.
        if (rows % 64 && m_words.size() == words)
            m_words.back() &= (quint64(1) << (rows % 64)) - 1;
    }

private:
    std::vector<quint64> m_words;
};

} // namespace

// One column: its description, one typed array (only the one of its storage kind is used) and a
// null flag per row. Numbers, flags, dates and text places sit in chunked arrays that grow without
// copying; texts are kept back to back in the column's text store, one byte per character where
// they allow it.
struct LocalTable::Column
{
    using TextRef = TextStore::Ref;

    // What every append touches comes first, so a row's worth of appends stays within a few
    // cache lines per column.
    StorageKind kind = StorageKind::Text;
    // Each append increments this, while the table's m_rows counts only finished rows. A column
    // can therefore be one ahead while a row is being built.
    size_t rows = 0; // values stored, the row being built included
    NullFlags nulls;
    // One 8-byte cell per row for the Int, Real, Text and Date kinds: the integer, the double's
    // bits, the text's place in `texts`, the Julian day number.
    ChunkedArray<quint64> cells;
    TextStore texts;
    LocalField field;
    ChunkedArray<char> bools;
    std::vector<QTime> times;
    std::vector<QDateTime> dateTimes;
    std::vector<QByteArray> bytes;

    size_t count() const { return rows; }

    // Int cells hold the integer's bits and Real cells the double's bits, so the four 8-byte kinds
    // share one array.
    static quint64 cell(qint64 v) { return quint64(v); }
    static quint64 cell(double v) { return std::bit_cast<quint64>(v); }
    // A text ref packs info into the high 32 bits and offset into the low ones; refAt unpacks them
    // in the same order.
    static quint64 cell(TextRef r) { return quint64(r.info) << 32 | r.offset; }
    qint64 intAt(size_t row) const { return qint64(cells[row]); }
    double realAt(size_t row) const { return std::bit_cast<double>(cells[row]); }
    TextRef refAt(size_t row) const
    {
        const quint64 v = cells[row];
        return {quint32(v), quint32(v >> 32)};
    }
    QString text(size_t row) const { return texts.text(refAt(row)); }
    // Dates are kept as Julian day numbers, and a null or invalid date is stored as 0.
    QDate date(size_t row) const { return QDate::fromJulianDay(qint64(cells[row])); }

    // Reserves only the array this column's kind uses, plus the null words.
    void reserve(size_t n)
    {
        nulls.reserve(n);
        switch (kind) {
        case StorageKind::Int:
        case StorageKind::Real:
        case StorageKind::Text:
        case StorageKind::Date:
            cells.reserve(n);
            break;
        case StorageKind::Bool:
            bools.reserve(n);
            break;
        case StorageKind::Time:
            times.reserve(n);
            break;
        case StorageKind::DateTime:
            dateTimes.reserve(n);
            break;
        case StorageKind::Bytes:
            bytes.reserve(n);
            break;
        }
    }

    void clear()
    {
        cells.clear();
        texts.clear();
        bools.clear();
        times = {};
        dateTimes = {};
        bytes = {};
        nulls = {};
        rows = 0;
    }

    // Drops what a row that never ended left behind.
    void truncate(size_t n)
    {
        // Only shrinks: a column already holding n rows or fewer is left alone.
        if (rows <= n)
            return;
        rows = n;
        nulls.truncate(n);
        switch (kind) {
        case StorageKind::Int:
        case StorageKind::Real:
        case StorageKind::Text:
        case StorageKind::Date:
            cells.truncate(n);
            break;
        case StorageKind::Bool:
            bools.truncate(n);
            break;
        case StorageKind::Time:
            times.resize(n);
            break;
        case StorageKind::DateTime:
            dateTimes.resize(n);
            break;
        case StorageKind::Bytes:
            bytes.resize(n);
            break;
        }
    }
};

namespace {

// Converts a value to the storage kind. Returns false when it cannot be converted.
// The common case (the value already has the storage type) takes no detour through QVariant's
// conversion machinery.
bool toInt(const QVariant &v, qint64 &out)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        out = v.toLongLong();
        return true;
    case QMetaType::Int:
        out = v.toInt();
        return true;
    case QMetaType::UInt:
        out = v.toUInt();
        return true;
    case QMetaType::ULongLong:
        out = qint64(v.toULongLong());
        return true;
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Doubles are rounded to the nearest integer. NaN, infinities and values at or beyond
        // about ±9.2e18 fail instead of being cast.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return false;
        out = qint64(std::llround(d));
        return true;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Text is trimmed first, so " 42 " reads as 42, while "4.2" fails.
        out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default: {
        bool ok = false;
        out = v.toLongLong(&ok);
        return ok;
    }
    }
}

bool toReal(const QVariant &v, double &out)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
        out = v.toDouble();
        return true;
    case QMetaType::LongLong:
        out = double(v.toLongLong());
        return true;
    case QMetaType::Int:
        out = v.toInt();
        return true;
    case QMetaType::QString: {
        // BCD values arrive as decimal text with a point.
        bool ok = false;
        // The C locale always reads a point as the decimal separator, so "12.50" gives 12.5
        // whatever the user's locale.
        out = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok;
    }
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

bool toBool(const QVariant &v, bool &out)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        out = v.toBool();
        return true;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        out = v.toDouble() != 0;
        return true;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed().toLower();
        // Only true/false and 1/0 are accepted, in any letter case; "yes" or an empty string
        // fails.
        if (s == u"true" || s == u"1") {
            out = true;
            return true;
        }
        if (s == u"false" || s == u"0") {
            out = false;
            return true;
        }
        return false;
    }
    default:
        // Any other type, dates among them, fails to convert.
        return false;
    }
}

} // namespace

LocalTable::LocalTable() = default;
LocalTable::LocalTable(const QString &name)
    : m_name(name)
{}
LocalTable::~LocalTable() = default;

// ---- Definition and loading ----------------------------------------------------------------

void LocalTable::defineColumns(const QList<LocalField> &fields)
{
    // Replaces all columns and drops every row. Each column's storage kind is fixed here from its
    // field type, and listeners get a reset.
    m_columns.clear();
    m_columns.reserve(size_t(fields.size()));
    for (const LocalField &f : fields) {
        auto c = std::make_unique<Column>();
        c->field = f;
        c->kind = storageOf(f.type);
        m_columns.push_back(std::move(c));
    }
    m_rows = 0;
    m_open = true;
    m_conversionFailures = 0;
    resetCursor();
    notifyReset();
}

void LocalTable::reset(const QList<dbx::ColumnDesc> &columns)
{
    QList<LocalField> fields;
    fields.reserve(columns.size());
    for (const dbx::ColumnDesc &d : columns) {
        LocalField f;
        f.name = d.name;
        f.type = fieldTypeOf(d);
        // For BCD the field size is the precision; for every other type it is the driver's size.
        f.size = f.type == FieldType::Bcd ? d.precision : d.size;
        fields.append(f);
    }
    defineColumns(fields);
}

void LocalTable::define(const QList<LocalField> &fields)
{
    defineColumns(fields);
}

void LocalTable::reserve(qsizetype rows)
{
    // A hint of zero or below reserves nothing.
    if (rows <= 0)
        return;
    // A hint from the wire: cap it so a hostile count cannot make us reserve gigabytes up front.
    const size_t n = size_t(std::min<qsizetype>(rows, 1'000'000));
    for (auto &c : m_columns)
        c->reserve(n);
}

bool LocalTable::store(Column &c, const QVariant &v, qsizetype row)
{
    // A row equal to the column's count means append; a smaller row overwrites in place. appendRow
    // and the typed appends pass m_rows after truncating, and setValue passes an existing row.
    const bool append = row == qsizetype(c.count());
    const size_t r = size_t(row);
    bool ok = true;
    // An invalid or null QVariant counts as null for every kind.
    const bool null = !v.isValid() || v.isNull();
    auto put = [&](auto &vec, auto val) {
        if (append)
            vec.push_back(std::move(val));
        else
            vec[r] = std::move(val);
    };
    switch (c.kind) {
    case StorageKind::Int: {
        qint64 x = 0;
        if (!null)
            ok = toInt(v, x);
        // A value that fails to convert is stored as zero and flagged null. The false return lets
        // the caller count the failure.
        put(c.cells, Column::cell(ok ? x : qint64(0)));
        break;
    }
    case StorageKind::Real: {
        double x = 0;
        if (!null)
            ok = toReal(v, x);
        put(c.cells, Column::cell(ok ? x : 0.0));
        break;
    }
    case StorageKind::Text:
        // A null text takes no space in the store. Its cell holds the ref {0, 0}, and the readers
        // check the null flag before using a ref.
        put(c.cells, Column::cell(null ? Column::TextRef{0, 0} : c.texts.add(v.toString())));
        break;
    case StorageKind::Bool: {
        bool x = false;
        if (!null)
            ok = toBool(v, x);
        put(c.bools, char(ok && x));
        break;
    }
    case StorageKind::Date: {
        QDate x;
        if (!null) {
            // A QDateTime gives its date part for a Date column and its time part for a Time
            // column. A QDate for a DateTime column becomes the start of that day.
            x = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            ok = x.isValid();
        }
        put(c.cells, Column::cell(x.isValid() ? x.toJulianDay() : qint64(0)));
        break;
    }
    case StorageKind::Time: {
        QTime x;
        if (!null) {
            x = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            ok = x.isValid();
        }
        put(c.times, x);
        break;
    }
    case StorageKind::DateTime: {
        QDateTime x;
        if (!null) {
            x = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            ok = x.isValid();
        }
        put(c.dateTimes, x);
        break;
    }
    case StorageKind::Bytes:
        put(c.bytes, null ? QByteArray() : v.toByteArray());
        break;
    }
    // A null value and a failed conversion set the same flag. The flag is also cleared on
    // overwrite, so setValue can turn a null cell back into a value.
    c.nulls.set(r, null || !ok);
    if (append)
        ++c.rows;
    return ok;
}

void LocalTable::appendRow(const QVariant *values, qsizetype count)
{
    static const QVariant kNull;
    if (!m_open) // a row without columns: the table opens empty-columned
        m_open = true;
    const qsizetype n = qsizetype(m_columns.size());
    for (qsizetype i = 0; i < n; ++i) {
        Column &c = *m_columns[size_t(i)];
        // Truncating first drops whatever a typed append left for an unfinished row, so this row's
        // value lands at index m_rows.
        c.truncate(size_t(m_rows));
        // Missing trailing values are stored as null, and values beyond the column count are
        // ignored.
        const QVariant &v = i < count ? values[i] : kNull;
        if (!store(c, v, m_rows))
            ++m_conversionFailures;
    }
    finishRow();
}

void LocalTable::finishRow()
{
    ++m_rows;
    // The first row puts the cursor on row 0 with bof set, as resetCursor would for a filled
    // table.
    if (m_rows == 1) {
        m_current = 0;
        m_bof = true;
        m_eof = false;
    }
    notifyAppended(m_rows - 1);
}

// ---- Typed loading: each value goes straight into its column's array when the kinds agree,
// and through the same conversion as appendRow when they do not.

// The column a typed value for the current row goes to, with nothing of this row in it yet:
// whatever a row that never ended (or an earlier value for the same column) left is dropped.
// Null for a column the table does not have (more fields than columns: the extra ones are
// dropped, as in appendRow).
inline LocalTable::Column *LocalTable::typedColumn(int column)
{
    if (size_t(column) >= m_columns.size())
        return nullptr;
    Column *c = m_columns[size_t(column)].get();
    // A second value for the same column in one row, or a leftover from a row that never ended, is
    // dropped here. A column therefore never holds more than m_rows values before the new one.
    if (c->count() != size_t(m_rows))
        c->truncate(size_t(m_rows));
    return c;
}

void LocalTable::storeConverted(Column &c, const QVariant &v)
{
    if (!store(c, v, m_rows))
        ++m_conversionFailures;
}

void LocalTable::appendNull(int column)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    switch (c->kind) {
    case StorageKind::Int:
    case StorageKind::Real:
    case StorageKind::Text:
    case StorageKind::Date:
        // Cell kinds push a zero and set the flag directly. The other kinds go through store,
        // which does the same with their own empty value.
        c->cells.push_back(0);
        c->nulls.set(c->rows++, true);
        break;
    default:
        store(*c, QVariant(), m_rows);
        break;
    }
}

void LocalTable::appendInt(int column, qint64 v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    if (c->kind == StorageKind::Int) {
        // The fast path leaves the null flags alone, since a row past the flag words already reads
        // as not null and truncation has cleared any old flag.
        c->cells.push_back(Column::cell(v));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(v));
    }
}

void LocalTable::appendDouble(int column, double v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    if (c->kind == StorageKind::Real) {
        c->cells.push_back(Column::cell(v));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(v));
    }
}

void LocalTable::appendBool(int column, bool v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    if (c->kind == StorageKind::Bool) {
        c->bools.push_back(char(v));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(v));
    }
}

void LocalTable::appendText(int column, QStringView v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    if (c->kind == StorageKind::Text) {
        c->cells.push_back(Column::cell(c->texts.add(v)));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(v.toString()));
    }
}

void LocalTable::appendLatin1(int column, QLatin1String v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    if (c->kind == StorageKind::Text) {
        c->cells.push_back(Column::cell(c->texts.addLatin1(v)));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(QString(v)));
    }
}

void LocalTable::appendDate(int column, QDate v)
{
    Column *c = typedColumn(column);
    if (!c)
        return;
    // An invalid date takes the conversion path, where it is stored as null.
    if (c->kind == StorageKind::Date && v.isValid()) {
        c->cells.push_back(Column::cell(v.toJulianDay()));
        ++c->rows;
    } else {
        storeConverted(*c, QVariant(v));
    }
}

void LocalTable::appendValue(int column, const QVariant &v)
{
    if (Column *c = typedColumn(column))
        storeConverted(*c, v);
}

void LocalTable::endRow()
{
    if (!m_open)
        m_open = true;
    const size_t rows = size_t(m_rows);
    for (auto &c : m_columns) {
        // A column already holding this row's value is done. Any other column is cut back to at
        // most one value for this row.
        if (c->count() == rows + 1)
            continue;
        c->truncate(rows + 1);
        if (c->count() == rows) // fewer fields than columns: the rest are null
            store(*c, QVariant(), m_rows);
    }
    finishRow();
}

void LocalTable::close()
{
    // Unlike clearRows, this drops the columns too and marks the table closed. appendRow and
    // endRow open it again, without columns.
    m_columns.clear();
    m_rows = 0;
    m_open = false;
    m_conversionFailures = 0;
    resetCursor();
    notifyReset();
}

void LocalTable::clearRows()
{
    // Keeps the column definitions and display formats; only the values go.
    for (auto &c : m_columns)
        c->clear();
    m_rows = 0;
    resetCursor();
    notifyReset();
}

// ---- Columns ---------------------------------------------------------------------------------

int LocalTable::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // Names match without regard to case, and with duplicate names the first column wins.
        if (m_columns[i]->field.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const LocalField &LocalTable::field(int column) const
{
    // An out-of-range column returns a shared default field.
    static const LocalField kNone;
    if (column < 0 || column >= columnCount())
        return kNone;
    return m_columns[size_t(column)]->field;
}

QList<LocalField> LocalTable::fields() const
{
    QList<LocalField> out;
    out.reserve(columnCount());
    for (const auto &c : m_columns)
        out.append(c->field);
    return out;
}

StorageKind LocalTable::storage(int column) const
{
    if (column < 0 || column >= columnCount())
        return StorageKind::Text;
    return m_columns[size_t(column)]->kind;
}

void LocalTable::setDisplayFormat(int column, const QString &pattern)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columns[size_t(column)]->field.displayFormat = pattern;
    // Sends a full reset, since every displayed row of the column may change.
    notifyReset();
}

bool LocalTable::setDisplayFormat(const QString &name, const QString &pattern)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return false;
    setDisplayFormat(i, pattern);
    return true;
}

// ---- Values ----------------------------------------------------------------------------------

bool LocalTable::isNull(int row, int column) const
{
    // Anything out of range counts as null, so every reader below returns its empty value for a
    // bad index.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return true;
    return m_columns[size_t(column)]->nulls[size_t(row)];
}

QVariant LocalTable::value(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column &c = *m_columns[size_t(column)];
    const size_t r = size_t(row);
    switch (c.kind) {
    case StorageKind::Int:
        // Ints come back as qint64 whatever the field's width.
        return QVariant::fromValue<qint64>(c.intAt(r));
    case StorageKind::Real:
        return c.realAt(r);
    case StorageKind::Text:
        return c.text(r);
    case StorageKind::Bool:
        return bool(c.bools[r]);
    case StorageKind::Date:
        return c.date(r);
    case StorageKind::Time:
        return c.times[r];
    case StorageKind::DateTime:
        return c.dateTimes[r];
    case StorageKind::Bytes:
        return c.bytes[r];
    }
    return {};
}

qint64 LocalTable::intValue(int row, int column) const
{
    if (isNull(row, column))
        return 0;
    const Column &c = *m_columns[size_t(column)];
    if (c.kind == StorageKind::Int)
        return c.intAt(size_t(row));
    qint64 x = 0;
    // Other kinds go through value() and toInt. A Real 2.5 gives 3 by llround, and the text "x"
    // gives 0.
    return toInt(value(row, column), x) ? x : 0;
}

double LocalTable::realValue(int row, int column) const
{
    if (isNull(row, column))
        return 0;
    const Column &c = *m_columns[size_t(column)];
    if (c.kind == StorageKind::Real)
        return c.realAt(size_t(row));
    if (c.kind == StorageKind::Int)
        return double(c.intAt(size_t(row)));
    double x = 0;
    return toReal(value(row, column), x) ? x : 0;
}

QString LocalTable::textValue(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column &c = *m_columns[size_t(column)];
    const size_t r = size_t(row);
    switch (c.kind) {
    case StorageKind::Text:
        return c.text(r);
    case StorageKind::Int:
        return QString::number(c.intAt(r));
    case StorageKind::Real:
        // Fifteen significant digits hide the binary noise in the last digit, so 0.1 + 0.2 shows
        // as "0.3".
        return QString::number(c.realAt(r), 'g', 15);
    case StorageKind::Bool:
        return c.bools[r] ? QStringLiteral("True") : QStringLiteral("False");
    case StorageKind::Date:
        return c.date(r).toString(Qt::ISODate);
    case StorageKind::Time:
        return c.times[r].toString(Qt::ISODate);
    case StorageKind::DateTime:
        return c.dateTimes[r].toString(Qt::ISODate);
    case StorageKind::Bytes:
        // Bytes come out as lower-case hexadecimal.
        return QString::fromLatin1(c.bytes[r].toHex());
    }
    return {};
}

bool LocalTable::boolValue(int row, int column) const
{
    if (isNull(row, column))
        return false;
    const Column &c = *m_columns[size_t(column)];
    if (c.kind == StorageKind::Bool)
        return c.bools[size_t(row)];
    bool x = false;
    // A converted value counts as true only when the conversion succeeds and gives true.
    return toBool(value(row, column), x) && x;
}

QString LocalTable::displayText(int row, int column, const QLocale &locale) const
{
    if (isNull(row, column))
        return {};
    const Column &c = *m_columns[size_t(column)];
    const size_t r = size_t(row);
    switch (c.kind) {
    case StorageKind::Int:
        // An Int with a display format goes to formatNumber as a double.
        if (!c.field.displayFormat.isEmpty())
            return formatNumber(double(c.intAt(r)), c.field.displayFormat, locale);
        return QString::number(c.intAt(r));
    case StorageKind::Real: {
        if (!c.field.displayFormat.isEmpty())
            return formatNumber(c.realAt(r), c.field.displayFormat, locale);
        QString s = QString::number(c.realAt(r), 'g', 15);
        // Under 'g', very large or very small values come out in exponent form. They are then
        // shown with two fixed decimals instead, e.g. 1e20 as 100000000000000000000.00.
        if (s.contains(u'e'))
            s = QString::number(c.realAt(r), 'f', 2);
        // The number is built with a point, which is then swapped for the locale's decimal point;
        // no group separators are added.
        s.replace(u'.', locale.decimalPoint());
        return s;
    }
    case StorageKind::Text:
        return c.text(r);
    case StorageKind::Bool:
        return c.bools[r] ? QStringLiteral("True") : QStringLiteral("False");
    case StorageKind::Date:
        if (locale.language() == QLocale::Turkish) // the form Turkish desktops show: 01.03.2024
            return c.date(r).toString(QStringLiteral("dd.MM.yyyy"));
        return locale.toString(c.date(r), QLocale::ShortFormat);
    case StorageKind::Time:
        if (locale.language() == QLocale::Turkish)
            return c.times[r].toString(QStringLiteral("HH:mm:ss"));
        return locale.toString(c.times[r], QLocale::ShortFormat);
    case StorageKind::DateTime:
        if (locale.language() == QLocale::Turkish)
            return c.dateTimes[r].toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return locale.toString(c.dateTimes[r], QLocale::ShortFormat);
    case StorageKind::Bytes:
        // Blobs have no display text.
        return {};
    }
    return {};
}

bool LocalTable::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return false;
    // Listeners are told even when the conversion failed, because the cell has then become null.
    const bool ok = store(*m_columns[size_t(column)], value, row);
    notifyValue(row, column);
    return ok;
}

double LocalTable::sum(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    const Column &c = *m_columns[size_t(column)];
    double total = 0;
    if (c.kind == StorageKind::Real) {
        // Null cells, failed conversions among them, add nothing, and columns of any other kind
        // sum to 0.
        for (size_t r = 0; r < c.cells.size(); ++r)
            if (!c.nulls[r])
                total += c.realAt(r);
    } else if (c.kind == StorageKind::Int) {
        for (size_t r = 0; r < c.cells.size(); ++r)
            if (!c.nulls[r])
                total += double(c.intAt(r));
    }
    return total;
}

// ---- Cursor ----------------------------------------------------------------------------------

void LocalTable::resetCursor()
{
    // An empty table has no current row (-1) and is at both ends.
    m_current = m_rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows == 0;
}

void LocalTable::setCurrentRow(int row)
{
    if (m_rows == 0) {
        resetCursor();
        return;
    }
    // Out-of-range rows are clamped: -5 goes to row 0, and a row past the end goes to the last
    // row.
    m_current = std::clamp(row, 0, m_rows - 1);
    m_bof = false;
    m_eof = false;
    notifyCurrent();
}

void LocalTable::first()
{
    resetCursor();
    notifyCurrent();
}

void LocalTable::last()
{
    // On an empty table this leaves the current row at -1 with both flags set, and still notifies.
    m_current = m_rows - 1;
    m_eof = true;
    m_bof = m_rows == 0;
    notifyCurrent();
}

void LocalTable::next()
{
    if (m_rows == 0)
        return;
    m_bof = false;
    // At the last row, next sets eof and stays put without a notification. A loop of the form
    // "while not eof, use the row, then next" therefore visits each row once.
    if (m_current + 1 >= m_rows) {
        m_eof = true;
        return;
    }
    ++m_current;
    m_eof = false;
    notifyCurrent();
}

void LocalTable::prior()
{
    if (m_rows == 0)
        return;
    m_eof = false;
    // At the first row, prior sets bof and stays put without a notification.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    --m_current;
    m_bof = false;
    notifyCurrent();
}

bool LocalTable::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive)
{
    const int col = fieldIndex(fieldName);
    if (col < 0 || m_rows == 0)
        return false;
    const Column &c = *m_columns[size_t(col)];
    // A null or invalid value looks for the first null cell.
    const bool wantNull = !value.isValid() || value.isNull();
    int found = -1;
    if (wantNull) {
        for (int r = 0; r < m_rows && found < 0; ++r)
            if (c.nulls[size_t(r)])
                found = r;
    } else {
        switch (c.kind) {
        case StorageKind::Int: {
            qint64 x = 0;
            // A value that cannot become the column's kind finds nothing, and the cursor stays
            // where it was.
            if (!toInt(value, x))
                return false;
            for (int r = 0; r < m_rows && found < 0; ++r)
                if (!c.nulls[size_t(r)] && c.intAt(size_t(r)) == x)
                    found = r;
            break;
        }
        case StorageKind::Real: {
            double x = 0;
            if (!toReal(value, x))
                return false;
            for (int r = 0; r < m_rows && found < 0; ++r)
                if (!c.nulls[size_t(r)] && c.realAt(size_t(r)) == x)
                    found = r;
            break;
        }
        case StorageKind::Text: {
            const QString x = value.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // Compared through the text store, with the case sensitivity the caller chose.
            for (int r = 0; r < m_rows && found < 0; ++r)
                if (!c.nulls[size_t(r)] && c.texts.compare(c.refAt(size_t(r)), x, cs) == 0)
                    found = r;
            break;
        }
        default:
            // Other kinds compare the stored value, read as a QVariant, with the given one.
            for (int r = 0; r < m_rows && found < 0; ++r)
                if (!c.nulls[size_t(r)] && this->value(r, col) == value)
                    found = r;
            break;
        }
    }
    if (found < 0)
        return false;
    // A match moves the cursor and notifies; no match leaves the cursor unchanged.
    setCurrentRow(found);
    return true;
}

QVariant LocalTable::fieldValue(const QString &name) const
{
    return value(m_current, name);
}

qint64 LocalTable::fieldInt(const QString &name) const
{
    return intValue(m_current, name);
}

double LocalTable::fieldReal(const QString &name) const
{
    return realValue(m_current, name);
}

QString LocalTable::fieldText(const QString &name) const
{
    return textValue(m_current, name);
}

bool LocalTable::setFieldValue(const QString &name, const QVariant &value)
{
    // An unknown name gives column -1, which setValue refuses with false.
    return setValue(m_current, fieldIndex(name), value);
}

// ---- Notifications ---------------------------------------------------------------------------

void LocalTable::addListener(Listener *listener)
{
    // Null and repeated listeners are ignored, so each listener is told once.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void LocalTable::removeListener(Listener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void LocalTable::disableControls()
{
    ++m_disabled;
}

void LocalTable::enableControls()
{
    // Unmatched enable calls are ignored. When the last disable ends and something changed
    // meanwhile, one reset stands in for all the missed notices.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifyReset();
    }
}

void LocalTable::notifyReset()
{
    if (m_disabled > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    if (m_listeners.empty())
        return;
    // A copy: a listener may detach itself while being told.
    const auto listeners = m_listeners;
    for (Listener *l : listeners)
        l->tableReset();
}

void LocalTable::notifyValue(int row, int column)
{
    if (m_disabled > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    const auto listeners = m_listeners;
    for (Listener *l : listeners)
        l->valueChanged(row, column);
}

void LocalTable::notifyAppended(int row)
{
    if (m_disabled > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    if (m_listeners.empty())
        return;
    const auto listeners = m_listeners;
    for (Listener *l : listeners)
        l->rowsAppended(row, row);
}

void LocalTable::notifyCurrent()
{
    // Cursor moves while disabled are not recorded as changes, so they alone do not cause the
    // closing reset.
    if (m_disabled > 0)
        return;
    const auto listeners = m_listeners;
    for (Listener *l : listeners)
        l->currentChanged(m_current);
}

} // namespace velkor
