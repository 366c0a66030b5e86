/*
 * Checks the four call shapes against a port where nothing listens, and also checks how the
 * connection handles its settings. The guarded shapes, GuardedCall and ClonedCall, are expected to
 * return false after eleven failed attempts, each followed by a 500 ms pause. They show an error
 * message only when called with LinkMessage::Loud. The direct shapes instead throw dbx::LinkError
 * and show nothing. Other tests check that Clone copies only the settings, that bad ports or an
 * empty host make open throw, and that a loud failure on a worker shows its message on the calling
 * thread.
 */
#include "link/callshapes.h"

#include "common/recordingservices.h"
#include "common/async.h"
#include "dbx/errors.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace velkor;

namespace {

QString deadPort()
{
    return QString::number(test::unusedLoopbackPort());
}

} // namespace

TEST(CallShapes, ServerDownGuardedShapesTryElevenTimesAndShowTheBoxOnlyWhenLoud)
{
    // Shape "A" runs GuardedCall and both "B" rows run ClonedCall, which differ only in
    // LinkMessage; messages is how many message boxes that row expects.
    const struct
    {
        const char *shape;
        int messages;
    } cases[] = {{"A", 1}, {"B loud", 1}, {"B quiet", 0}};
    for (const auto &c : cases) {
        RecordingServices rec;
        ConnectionSettings s;
        s.hostName = QStringLiteral("127.0.0.1");
        s.port = deadPort();
        DataSnapConnection bagc(s);
        int pauses = 0;
        // Stands in for the real sleep, so the test counts pauses without waiting; every pause
        // must ask for 500 ms.
        const Pause countPauses = [&](int ms) {
            EXPECT_EQ(ms, 500);
            ++pauses;
        };
        bool called = false;
        const auto call = [&](TServerMethods1Client &) { called = true; };
        const std::string shape = c.shape;
        // Starts true, so the EXPECT_FALSE below proves that the shape set it.
        bool made = true;
        if (shape == "A")
            made = GuardedCall(bagc, call, countPauses);
        else
            made = ClonedCall(bagc, shape == "B loud" ? LinkMessage::Loud : LinkMessage::Quiet, call, countPauses);

        EXPECT_FALSE(made) << c.shape;
        EXPECT_FALSE(called) << c.shape;
        EXPECT_EQ(pauses, 11) << c.shape; // one pause after each failed attempt
        EXPECT_FALSE(bagc.isOpen()) << c.shape;
        // ASSERT rather than EXPECT, so rec.messages[0] is only read when the count matches.
        ASSERT_EQ(rec.messages.size(), c.messages) << c.shape;
        if (c.messages) {
            EXPECT_EQ(rec.messages[0].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            EXPECT_EQ(rec.messages[0].type, Msg::Error);
        }
    }
}

TEST(CallShapes, ServerDownUnguardedShapeRaisesTheLinkError)
{
    RecordingServices rec;
    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = deadPort();
    DataSnapConnection conn(s);
    bool called = false;
    // DirectCall uses conn itself and DirectCallOnClone uses a clone of it; both must throw before
    // the callback runs.
    EXPECT_THROW(DirectCall(conn, [&](TServerMethods1Client &) { called = true; }), dbx::LinkError);
    EXPECT_THROW(DirectCallOnClone(conn, [&](TServerMethods1Client &) { called = true; }), dbx::LinkError);
    EXPECT_FALSE(called);
    EXPECT_TRUE(rec.messages.isEmpty()); // the caller's error box shows it, not the shape
}

TEST(Connection, CloneCopiesTheSettingsAndNothingElse)
{
    ConnectionSettings s;
    s.hostName = QStringLiteral("b2b.example");
    DataSnapConnection bagc(s);
    const auto clone = bagc.Clone();
    EXPECT_EQ(clone->settings(), bagc.settings());
    EXPECT_FALSE(clone->isOpen());

    // A default-constructed settings object, used only to check the default connectionName.
    const ConnectionSettings d;
    const QList<QPair<QString, QString>> expected = {
        {"DriverName", "DataSnap"},  {"CommunicationProtocol", "tcp/ip"},
        {"HostName", "b2b.example"}, {"Port", "9090"},
        {"DSProxyPort", "8090"},     {"DatasnapContext", "datasnap/"},
        {"Filters", "{}"},           {"LoginPrompt", "False"},
    };
    // Only hostName was set, so every other property listed is the default of ConnectionSettings,
    // including Port 9090.
    EXPECT_EQ(clone->settings().properties(), expected);
    EXPECT_EQ(d.connectionName, QStringLiteral("DataSnapCONNECTION"));
}

TEST(Connection, BadPortOrHostFailsTheOpenWithoutCrashing)
{
    // Tries an empty, a non-numeric, a zero, an above-65535 and a negative port; each must make
    // open throw and leave the connection closed.
    for (const char *port : {"", "abc", "0", "70000", "-1"}) {
        ConnectionSettings s;
        s.hostName = QStringLiteral("127.0.0.1");
        s.port = QString::fromLatin1(port);
        DataSnapConnection c(s);
        EXPECT_ANY_THROW(c.open()) << port;
        EXPECT_FALSE(c.isOpen());
    }
    // Default settings carry no host name, and open must report that as dbx::LinkError.
    DataSnapConnection noHost;
    EXPECT_THROW(noHost.open(), dbx::LinkError);
}

TEST(CallShapes, ALoudCheckOnAWorkerShowsItsBoxOnTheUiThread)
{
    RecordingServices rec;
    QThread *boxThread = nullptr;
    rec.onMessage = [&](const RecordingServices::Message &) { boxThread = QThread::currentThread(); };
    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = deadPort();
    const DataSnapConnection bagc(s);
    // Atomic because the worker thread writes it while this thread reads it after the spin.
    std::atomic<bool> made{true};
    bool done = false;
    RunAsync([&] {
        made = ClonedCall(
            bagc, LinkMessage::Loud, [](TServerMethods1Client &) {}, [](int) {});
    })->Await([&] { done = true; });
    // Spins this thread's event loop, which lets both the Await callback and the message box run
    // here.
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_FALSE(made.load());
    ASSERT_EQ(rec.messages.size(), 1);
    // The message box was shown on the test's own thread, not on the worker that ran ClonedCall.
    EXPECT_EQ(boxThread, QThread::currentThread());
}
