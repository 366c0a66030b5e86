#pragma once
// Small chores on a local table that every screen repeats after a load.

#include "common/localtable.h"

namespace velkor {

// Every column that is exactly floating point (not currency, not decimal, not integer) shows the
// money pattern "#,###,##0.00". Views see one reset.
void SayiAlanlariniBicimle(LocalTable &table);

// True when the table is open and holds at least one row.
bool KayitVarmi(const LocalTable &table);

// True when some row is ticked (its SEC column equals 1). Walks from the first row and leaves the
// cursor on the first ticked row, or past the last row when none is ticked. An empty or closed
// table answers false without moving the cursor.
bool SeciliVarmi(LocalTable &table);

} // namespace velkor
