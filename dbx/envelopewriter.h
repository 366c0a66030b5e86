#pragma once
// Writes messages in the form peers expect: no white space, Latin-1 text with escapes (characters
// outside 20..FF as \uXXXX), and binary blocks as their count, a comma and the bytes. Stream chunks
// (Node::CountForm::Slot) carry the count in a blank-padded slot of kCountSlotWidth characters,
// e.g. `32736    ,<bytes>`; every other block writes it plainly, e.g. `3,<bytes>`.

#include "dbx/message.h"

#include <QByteArray>

namespace dbx {

// Width of the blank-padded count slot before a binary block's bytes.
constexpr int kCountSlotWidth = 9;

QByteArray writeMessage(const Node &message);
void writeMessage(QByteArray &out, const Node &message);

// Helpers that build the usual messages.
Node methodCall(const char *method, std::vector<Node> params); // {"method":…,"params":[…]}
Node resultMessage(std::vector<Node> items);                   // {"result":[…]}
Node dataMessage(const QByteArray &bytes, bool last);          // {"data":[±n,<bytes>]}, a row block
Node streamChunkMessage(const QByteArray &bytes, bool last);   // {"data":[±n       ,<bytes>]}, a stream chunk
// {"error":{"name":…,"code":…,"message":…}  — written without the outer closing brace.
QByteArray writeErrorMessage(const QString &className, const QString &message, int code = 5);

} // namespace dbx
