#pragma once
// One parsed envelope message as a small tree: objects (members kept in order), arrays, strings,
// numbers (kept as their text), booleans, null, and binary blocks. A binary block is what the
// arrays named "data", "callback" and "metadata" carry: a signed byte count and the raw bytes.
// A count of zero or below marks the last block of a row or blob sequence; |count| is the size.
// A block also remembers how a writer puts its count (see CountForm); that is layout, not content,
// and takes no part in comparisons.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace dbx {

class Node
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object, Block };
    // How a block's count is written: Plain `5,` (row blocks, parameter and out rows, callback
    // frames, metadata) or in the blank-padded slot of stream chunks `5        ,` (more_blob replies
    // and upload answers).
    enum class CountForm { Plain, Slot };

    Node() = default; // null

    static Node null() { return Node(); }
    static Node boolean(bool b);
    static Node integer(qint64 n);
    static Node number(double d);
    static Node numberText(const QByteArray &text); // as written, e.g. "-1" or "2.5"
    static Node string(const QString &s);
    static Node array(std::vector<Node> items = {});
    static Node object(std::vector<std::pair<QString, Node>> members = {});
    // A binary block whose count is bytes.size(), negated when `last` (zero stays zero).
    static Node block(const QByteArray &bytes, bool last, CountForm form = CountForm::Plain);
    static Node blockWithCount(qint64 count, const QByteArray &bytes, CountForm form = CountForm::Plain);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isBlock() const { return m_kind == Kind::Block; }

    bool toBool() const { return m_bool; }
    QByteArray numberText() const { return m_text; }
    // Integer value of a number; throws ProtocolError when not a whole number in range.
    qint64 toInt64() const;
    int toInt() const;
    double toDouble() const;
    QString toString() const { return m_string; }

    // Arrays and, for a block, the elements after the bytes (usually none).
    const std::vector<Node> &items() const { return m_items; }
    std::vector<Node> &items() { return m_items; }
    qsizetype size() const { return qsizetype(m_kind == Kind::Object ? m_members.size() : m_items.size()); }
    // Array element; throws ProtocolError when out of range.
    const Node &at(qsizetype i) const;

    const std::vector<std::pair<QString, Node>> &members() const { return m_members; }
    std::vector<std::pair<QString, Node>> &members() { return m_members; }
    // Member by name, or nullptr.
    const Node *find(const QString &name) const;
    // Member by name; throws ProtocolError when missing.
    const Node &member(const QString &name) const;

    qint64 blockCount() const { return m_count; }
    bool isLastBlock() const { return m_count <= 0; }
    const QByteArray &blockBytes() const { return m_bytes; }
    CountForm countForm() const { return m_countForm; }

    // Readable form for logs and dbxtool: JSON-like, a block as [count,<hex bytes>].
    QString debugText() const;

    friend bool operator==(const Node &a, const Node &b);

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    QByteArray m_text;  // numbers
    QString m_string;   // strings
    qint64 m_count = 0; // blocks
    CountForm m_countForm = CountForm::Plain;
    QByteArray m_bytes; // blocks
    std::vector<Node> m_items;
    std::vector<std::pair<QString, Node>> m_members;
};

} // namespace dbx
