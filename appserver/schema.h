#pragma once
// Every table of the store, in one place. Statements are idempotent: run on every open.

#include <QStringList>

namespace velkor::appserver {

QStringList schemaStatements();

} // namespace velkor::appserver
