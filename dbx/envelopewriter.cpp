/*
 * Serialises a Node tree into compact wire text by recursive descent. writeMessage picks the
 * output form from the node's kind, writeString escapes text into Latin-1 bytes, and writeBlock
 * writes a binary block as its count, a comma, the raw bytes and any trailing items. The helper
 * builders only assemble Node trees for writeMessage to turn into text. writeErrorMessage is the
 * one helper that also writes, and it leaves the outer brace open.
 */
#include "dbx/envelopewriter.h"

#include <cstdio>

namespace dbx {

namespace {

void writeString(QByteArray &out, const QString &s)
{
    out += '"';
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c <= 0xFF) {
            out += char(c);
        } else {
            // Seven bytes hold the backslash, 'u', four hex digits and the terminator; a char16_t
            // never needs more than four digits.
            char buf[7];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    out += '"';
}

// The count comes first, then a comma, then exactly the block's raw bytes with no escaping, then
// each item after a further comma.
void writeBlock(QByteArray &out, const Node &n)
{
    const QByteArray count = QByteArray::number(n.blockCount());
    // leftJustified pads but never truncates, so 32736 becomes "32736" followed by four blanks,
    // and a count longer than the slot is written whole.
    out += n.countForm() == Node::CountForm::Slot ? count.leftJustified(kCountSlotWidth, ' ') : count;
    out += ',';
    out += n.blockBytes();
    for (const Node &item : n.items()) {
        out += ',';
        writeMessage(out, item);
    }
}

} // namespace

void writeMessage(QByteArray &out, const Node &n)
{
    switch (n.kind()) {
    case Node::Kind::Null:
        out += "null";
        break;
    case Node::Kind::Bool:
        out += n.toBool() ? "true" : "false";
        break;
    case Node::Kind::Number:
        out += n.numberText();
        break;
    case Node::Kind::String:
        writeString(out, n.toString());
        break;
    case Node::Kind::Block:
        // A block stands for the content of its array: writing it alone gives `count,bytes`.
        writeBlock(out, n);
        break;
    case Node::Kind::Array:
        out += '[';
        for (size_t i = 0; i < n.items().size(); ++i) {
            if (i)
                out += ',';
            writeMessage(out, n.items()[i]);
        }
        out += ']';
        break;
    case Node::Kind::Object:
        out += '{';
        for (size_t i = 0; i < n.members().size(); ++i) {
            if (i)
                out += ',';
            const auto &[name, value] = n.members()[i];
            writeString(out, name);
            out += ':';
            // A block member stands for the content of an array, so the brackets are added here,
            // giving "data":[3,<bytes>] for a three-byte block.
            if (value.isBlock()) {
                out += '[';
                writeBlock(out, value);
                out += ']';
            } else {
                writeMessage(out, value);
            }
        }
        out += '}';
        break;
    }
}

QByteArray writeMessage(const Node &message)
{
    QByteArray out;
    writeMessage(out, message);
    return out;
}

Node methodCall(const char *method, std::vector<Node> params)
{
    return Node::object({{QStringLiteral("method"), Node::string(QString::fromLatin1(method))},
                         {QStringLiteral("params"), Node::array(std::move(params))}});
}

Node resultMessage(std::vector<Node> items)
{
    return Node::object({{QStringLiteral("result"), Node::array(std::move(items))}});
}

Node dataMessage(const QByteArray &bytes, bool last)
{
    return Node::object({{QStringLiteral("data"), Node::block(bytes, last)}});
}

Node streamChunkMessage(const QByteArray &bytes, bool last)
{
    return Node::object({{QStringLiteral("data"), Node::block(bytes, last, Node::CountForm::Slot)}});
}

QByteArray writeErrorMessage(const QString &className, const QString &message, int code)
{
    Node inner = Node::object({{QStringLiteral("name"), Node::string(className)},
                               {QStringLiteral("code"), Node::integer(code)},
                               {QStringLiteral("message"), Node::string(message)}});
    // The prefix is written by hand because a Node object always closes with '}'. The reader takes
    // the inner '}' as the end of the reply.
    QByteArray out = "{\"error\":";
    writeMessage(out, inner);
    return out; // the outer brace stays open, as peers write it
}

} // namespace dbx
