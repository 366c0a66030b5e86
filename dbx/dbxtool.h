#pragma once
// The commands of the dbxtool developer tool, as a function so tests can run them without a process:
//   encode TYPE VALUE     one field's bytes as upper-case hex ("encode int32 300" → "62 01 2C")
//   decode TYPE HEX…      the value of one field (dates YYYY-MM-DD, times hh:mm:ss.zzz,
//                         timestamps YYYY-MM-DDThh:mm:ss.zzz, null for C0)
//   messages FILE         a captured byte stream split into its messages, one per line
//   packet FILE           a binary data packet (or an OleVariant stream) as CSV, header NAME:type
// TYPE: int32 int64 double single bool widestring ansistring bcd date time timestamp json null, and
// binarybcd (decode only: a Bcd/Currency value in a reader's binary form).
// Returns the exit code: 0 done, 2 usage, 1 bad input (with a message in `err`).

#include <QByteArray>
#include <QStringList>

namespace dbx {

int runDbxTool(const QStringList &args, QByteArray &out, QByteArray &err);

} // namespace dbx
