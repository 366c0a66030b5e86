/*
 * Checks that a session hands out copies detached from its stored record, and that choosing a
 * customer rewrites only the customer number, code and name, leaving the representative's name and
 * seller number as they were.
 */
#include "link/session.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(Session, CopiesAreIndependentAndAChosenCustomerChangesOnlyTheCustomer)
{
    Session session;
    session.record().setADI(QStringLiteral("TEMSILCI1"));
    session.record().setSaticiNo(12);
    session.record().setCARINO(7);

    TSonucBilgisi copy = session.copy();
    copy.setCARINO(99);
    EXPECT_EQ(session.record().CARINO(), 7) << "a call's copy never writes back";

    const TSonucBilgisi before = session.record();
    session.setCustomer({4242, QStringLiteral("120.01.4242"), QStringLiteral("ŞAHİN OTO")});
    TSonucBilgisi expected = before;
    expected.setCARINO(4242);
    expected.setcarikod(QStringLiteral("120.01.4242"));
    expected.setCariAdi(QStringLiteral("ŞAHİN OTO"));
    EXPECT_EQ(session.record(), expected);
}
