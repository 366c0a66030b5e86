#pragma once
// Writes messages in the form peers expect: no white space, Latin-1 text with escapes (characters
// outside 20..FF as \uXXXX), and binary blocks with their count in a blank-padded slot of
// kCountSlotWidth characters right before the comma, e.g. `32736    ,<bytes>`.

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
Node dataMessage(const QByteArray &bytes, bool last);          // {"data":[±n,<bytes>]}
// {"error":{"name":…,"code":…,"message":…}  — written without the outer closing brace.
QByteArray writeErrorMessage(const QString &className, const QString &message, int code = 5);

} // namespace dbx
