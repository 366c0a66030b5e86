#pragma once
// Deterministic demo data: a Turkish automotive-parts catalogue, dealers and representatives,
// order, invoice and payment history, adverts, banners, documents. The same seed and day give
// the same data; the size switch scales the catalogue (up to 200,000 products).

#include <QDate>
#include <QString>

namespace velkor::appserver {

class Store;

struct DemoOptions
{
    int products = 2000;
    quint32 seed = 20260611;
    QDate today = QDate::currentDate(); // history is laid out in the months before this day
};

// The fixed demo accounts (user name and password are upper case, as the login sends them).
enum class DemoAccount {
    Dealer,               // BAYI1 / 1234, type 3, machine DEMO-BAYI-1
    DealerReduced,        // BAYI2 / 1234, type 4, machine DEMO-BAYI-2
    Representative,       // TEMSILCI1 / 1234, type 1, machine DEMO-TEMSILCI-1
    SeniorRepresentative, // TEMSILCI2 / 1234, type 2, machine DEMO-TEMSILCI-2
    StockClerk,           // DEPO1 / 1234, type 0, machine DEMO-DEPO-1
    Inactive,             // PASIF / 1234, inactive, machine DEMO-PASIF
    OldVersion,           // ESKI / 1234, expects client version 12, machine DEMO-ESKI-SURUM
};

// The user number of a demo account.
int demoUserSirano(DemoAccount account);
// Fills an empty store. Throws ServerError when the store already holds a catalogue.
void populateDemo(Store &store, const DemoOptions &options = {});
// Registers a machine id for a user (replacing an earlier registration of that id).
void registerMachine(Store &store, const QString &machineId, int userSirano);
void registerDemoMachine(Store &store, const QString &machineId, DemoAccount account);
// The same for the user who logs in as `userName` (compared without regard to case). Throws
// ServerError for an empty id or an unknown user.
void registerMachineForUser(Store &store, const QString &machineId, const QString &userName);

} // namespace velkor::appserver
