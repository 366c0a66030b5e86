/*
 * Registers one start step. The step fetches the server's department text over a background
 * request, turns it into items with departmentEntries and fills the search bar's department combo
 * with them. The step lambda captures loads, screen and session by reference, so all three must
 * outlive the step.
 */
#include "catalogue/stockliststartloads.h"

#include "catalogue/stocklist.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace velkor {

QStringList departmentEntries(const QString &serverText)
{
    QStringList entries;
    // Empty parts are kept, so empty server text still yields one empty entry.
    for (const QString &piece : serverText.split(u'|')) {
        // Blanks are every character below code 33.
        qsizetype from = 0, to = piece.size();
        // Only the comparison uses the trimmed piece; otherwise the untrimmed piece is added, so
        // "A |B" gives "A " and "B".
        while (from < to && piece.at(from).unicode() < 33)
            ++from;
        while (to > from && piece.at(to - 1).unicode() < 33)
            --to;
        entries << (piece.mid(from, to - from) == QStringLiteral("HEPSİ") ? QStringLiteral(" ") : piece);
    }
    return entries;
}

void addStockListStartLoads(StartLoads &loads, StockListScreen &screen, Session &session)
{
    loads.add(QLatin1String(kDepartmanDoldur), StartStep([&loads, &screen, &session](StepDone done) {
                  QComboBox *departments = screen.searchBar().comdepartman;
                  stepLoad(screen, QLatin1String(kDepartmanDoldur), loads)
                      .request<QString>(
                          session.bagc, [](TServerMethods1Client &c, QString &text) { text = c.DepartmanlariVer(); },
                          [departments](QString &text) {
                              const QStringList entries = departmentEntries(text);
                              // Filling by program is not a choice of the user.
                              const QSignalBlocker quiet(departments);
                              // Clearing first stops a repeated run from adding to the old items.
                              departments->clear();
                              departments->addItems(entries);
                              if (!entries.isEmpty())
                                  departments->setCurrentIndex(0);
                          },
                          endStep(std::move(done)));
              }));
}

} // namespace velkor
