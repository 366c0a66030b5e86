/*
 * Guards the session record with accessors that assert they run on the UI thread. setCustomer
 * writes a chosen customer into the record through CariyiUygula, and copy() returns a KopyaOlustur
 * copy for work that leaves the thread.
 */
#include "link/session.h"

#include "common/uithread.h"
#include "link/servermethodsclient.h"

namespace velkor {

namespace {
void assertUiThread()
{
    // Q_ASSERT_X checks only in builds without QT_NO_DEBUG, so release builds do not enforce the
    // thread rule.
    Q_ASSERT_X(onUiThread(), "Session", "the session record belongs to the UI thread");
}
} // namespace

Session::Session()
    : m_record(TSonucBilgisi::Create())
{}

TSonucBilgisi &Session::record()
{
    assertUiThread();
    return m_record;
}

const TSonucBilgisi &Session::record() const
{
    assertUiThread();
    return m_record;
}

TSonucBilgisi Session::copy() const
{
    assertUiThread();
    return KopyaOlustur(m_record);
}

void CariyiUygula(TSonucBilgisi &record, const SecilenCari &customer)
{
    record.setCARINO(customer.CARINO);
    record.setcarikod(customer.carikod);
    record.setCariAdi(customer.CariAdi);
}

void Session::setCustomer(const SecilenCari &customer)
{
    assertUiThread();
    CariyiUygula(m_record, customer);
}

} // namespace velkor
