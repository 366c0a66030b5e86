#pragma once
// The running client's session: the record of who is logged in, for which customer, on which
// machine (`sbilgi`), and the shared connection `bagc`. Both belong to the UI thread: it alone
// reads and changes the record and opens `bagc`. Work elsewhere gets what it needs before it
// starts: a copy of the record (copy()) and a clone of the connection (BackgroundLoad makes it).

#include "link/connection.h"
#include "link/records/tsonucbilgisi.h"

#include <QString>

namespace velkor {

// The customer a representative chose to act for.
struct SecilenCari
{
    qint32 CARINO = 0;
    QString carikod;
    QString CariAdi;
};

// Writes the customer's number, code and name into a record.
void CariyiUygula(TSonucBilgisi &record, const SecilenCari &customer);

class Session
{
public:
    Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The record as it stands. UI thread only.
    TSonucBilgisi &record();
    const TSonucBilgisi &record() const;
    // A fresh copy for one call or one worker, made on the UI thread.
    TSonucBilgisi copy() const;

    // From now on the session acts for `customer` (its number, code and name).
    void setCustomer(const SecilenCari &customer);

    // The shared connection. UI thread only; workers use clones.
    DataSnapConnection bagc;

private:
    TSonucBilgisi m_record;
};

} // namespace velkor
