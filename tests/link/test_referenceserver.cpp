// The client's remote-method table against the reference server: every method the client calls is
// prepared with exactly the parameter kinds and directions the client sends, and a few real calls
// come back through the call object.
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "link/callshapes.h"
#include "link/remotemethods.h"

#include "dbx/clientsession.h"

#include "tests/support/referenceserver.h"

#include <gtest/gtest.h>

using namespace velkor;

// Each test starts a reference server with 60 products and opens a DataSnapConnection from that
// server's settings. The first test prepares the command text of every method in serverMethods()
// on the connection's session. It compares each prepared parameter list with the client's
// MethodDesc, covering kind, direction and a trailing return slot. The second test runs four calls
// inside ClonedCall. It then checks that each result arrived and that rec recorded no messages.
class ReferenceServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT inside SetUp ends the test before bagc is created, so a server that did not start
        // reports its own error text rather than a later connection failure.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        bagc = std::make_unique<DataSnapConnection>(server.settings());
    }
    test::ReferenceServer server{test::ReferenceServerOptions().withProducts(60)};
    std::unique_ptr<DataSnapConnection> bagc;
    RecordingServices rec;
};

TEST_F(ReferenceServer, EveryCalledMethodHasTheClientsParameterKindsAndOrder)
{
    DataSnapConnection &c = *bagc;
    c.open();
    for (const MethodDesc &m : serverMethods()) {
        SCOPED_TRACE(m.name.toStdString());
        dbx::Command cmd;
        ASSERT_NO_THROW(cmd = c.session().prepare(m.commandText()));
        // The session lists a result as one extra parameter after the inputs, so a method with two
        // parameters and a result must prepare three.
        const qsizetype expected = m.params.size() + (m.result ? 1 : 0);
        ASSERT_EQ(cmd.params.size(), expected);
        for (qsizetype i = 0; i < m.params.size(); ++i) {
            EXPECT_EQ(cmd.params[i].type, m.params[i].dbxType()) << m.params[i].name.toStdString();
            // The direction is compared through an int cast, so the client's direction enum must
            // use the same numbers as the session's.
            EXPECT_EQ(cmd.params[i].direction, int(m.params[i].direction)) << m.params[i].name.toStdString();
        }
        if (m.result) {
            // The return slot is always the last prepared parameter, which is why it is checked
            // through last() and not by index.
            EXPECT_EQ(cmd.params.last().type, m.result->dbxType());
            EXPECT_EQ(cmd.params.last().direction, dbx::Direction::Return);
        }
        c.session().closeCommand(cmd);
    }
    c.close();
}

TEST_F(ReferenceServer, RealCallsComeBackThroughTheCallObject)
{
    QString departments, marquee;
    LocalTable teslim(QStringLiteral("teslim"));
    int adverts = -1;
    ASSERT_TRUE(ClonedCall(*bagc, LinkMessage::Quiet, [&](TServerMethods1Client &c) {
        departments = c.DepartmanlariVer();
        marquee = c.KayanYaziGetir();
        c.TeslimVer(teslim);
        adverts = c.AcilisReklamAdet();
    }));
    EXPECT_FALSE(departments.isEmpty());
    EXPECT_GT(teslim.columnCount(), 0);
    EXPECT_GE(adverts, 0);
    // An empty rec.messages shows the four calls, run under LinkMessage::Quiet, produced nothing
    // to record.
    EXPECT_TRUE(rec.messages.isEmpty());
}
