#pragma once
// The server's records in the DataSnap object form: {"type", "id", "fields"} with the fields in
// declaration order (arrays of records as arrays of nested objects), and the session record read
// back from a client's argument.

#include "appserver/records.h"

#include "dbx/json.h"

#include <QByteArray>

namespace velkor::appserver {

// One message's object: ids count from 1 in visiting order.
dbx::JsonValue recordToJson(const QString &typeName, const Fields &fields);
template <class R>
QByteArray recordJsonText(const R &record)
{
    return dbx::writeJson(recordToJson(QString::fromLatin1(R::kTypeName), record.fields()));
}

// Reads a session record from its JSON text; null (an absent object) gives a default record.
// Throws ServerError for text that is not a TSonucBilgisi object.
TSonucBilgisi sessionFromJson(const QByteArray &text);

} // namespace velkor::appserver
