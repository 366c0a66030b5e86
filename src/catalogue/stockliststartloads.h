#pragma once
// The stock list's share of the start loads: the department list of the search bar it runs.

#include "link/startloads.h"

#include <QString>
#include <QStringList>

namespace velkor {

class Session;
class StockListScreen;

// Step name.
inline constexpr const char *kDepartmanDoldur = "DepartmanDoldur";

// The department list as `comdepartman` shows it: the server's "|"-separated names in order
// (empty pieces included), with "HEPSİ" standing as a single blank.
QStringList departmentEntries(const QString &serverText);

// Appends DepartmanDoldur to `loads`: asks the server for the departments in the background (a
// clone of the session's connection, the pause of `loads`) and fills the screen's `comdepartman`
// on the UI thread, without that counting as a choice of the user.
void addStockListStartLoads(StartLoads &loads, StockListScreen &screen, Session &session);

} // namespace velkor
