// The customer choice window against a DataSnap engine that answers the few methods it calls and
// records what it was sent.
#include "windowdriver.h"

#include "account/customerdetailgroup.h"
#include "common/linkcheck.h"
#include "common/recordingservices.h"
#include "link/connection.h"
#include "link/records/ttussonuclari.h"

#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/servererror.h"
#include "tests/support/scriptedserver.h"

#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QMutex>
#include <QScopeGuard>
#include <QPushButton>
#include <QSemaphore>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QToolButton>

#include <atomic>

namespace velkor {
namespace {

// Builds the six-column layout that every fake list answer uses. Its order is the order of the
// values that customer() returns: number, code, name, representative, balance and status.
QList<dbx::ColumnDesc> customerColumns()
{
    auto c = [](const char *name, int type) {
        dbx::ColumnDesc d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        return d;
    };
    return {c("CARINO", dbx::Type::Int32),       c("CARIKOD", dbx::Type::WideString),
            c("CARIADI", dbx::Type::WideString), c("SATICISI", dbx::Type::WideString),
            c("TLBAKIYE", dbx::Type::Double),    c("DURUM", dbx::Type::WideString)};
}

// Builds one customer row in the column order of customerColumns(). Only the number, code and name
// vary, so tests can tell rows apart by those three fields, while representative, balance and
// status are the same for every row.
QVariantList customer(int carino, const QString &kod, const QString &adi)
{
    return {carino, kod, adi, QStringLiteral("AHMET YILMAZ"), 1250.5, QStringLiteral("Borçlu")};
}

// Each test registers handlers on the scripted server by method name before it opens a window. The
// session record starts out holding an earlier customer (number 7, code "ESKI"), so a test can see
// whether choosing overwrites it.
class CustomerChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test when the scripted server could not listen, and prints its error.
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        // The connection takes the scripted server's address before any window is built from it.
        bagc.setSettings(server.settings());
        bilgim.setSirano(101);
        bilgim.setADI(QStringLiteral("TEMSILCI1"));
        bilgim.setCARINO(7);
        bilgim.setcarikod(QStringLiteral("ESKI"));
        bilgim.setCariAdi(QStringLiteral("ESKİ CARİ"));
    }

    // CariAra answers `rows` and records the search text.
    void serveSearch(QList<QVariantList> rows)
    {
        // The handler runs on the server's thread, so the recorded search text goes through the
        // mutex. Rows are captured by value because the handler outlives this call. Argument 1 of
        // the call is the search text.
        server.serve(QStringLiteral("CariAra"), [this, rows](dbx::CallContext &ctx) {
            {
                QMutexLocker lock(&mutex);
                searched << ctx.toString(1);
            }
            // The text is recorded before the failure is thrown, so a failed search still counts
            // as sent. The thrown server error becomes the error answer whose text
            // AFailedCallShowsItsErrorAndKeepsTheList looks for in the message box.
            if (failSearch)
                throw dbx::ServerError(QStringLiteral("Cari listesi alınamadı"));
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(customerColumns(), rows));
        });
    }

    QString lastSearched()
    {
        QMutexLocker lock(&mutex);
        return searched.isEmpty() ? QStringLiteral("<none>") : searched.last();
    }

    // The pause callback does nothing, so any wait the window asks for with its int argument
    // returns at once and does not slow the tests.
    std::unique_ptr<Tseccari> window()
    {
        auto w = std::make_unique<Tseccari>(bagc, bilgim);
        w->setLinkPause([](int) {});
        return w;
    }

    // Collects the message boxes and exit codes the window raises, which tests read through
    // messages and exitCodes.
    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    TSonucBilgisi bilgim = TSonucBilgisi::Create();
    // Guards searched here and the list of codes in EachStatusButtonAsksForItsListCode, because
    // server handlers write to them from another thread.
    QMutex mutex;
    QStringList searched;
    // Atomic because the server thread reads it while the test thread sets it.
    std::atomic<bool> failSearch{false};
};

TEST_F(CustomerChoiceTest, SearchSendsTheFieldTextWithDotlessIAsIAndWithoutOuterBlanks)
{
    serveSearch({customer(42, QStringLiteral("120.01.042"), QStringLiteral("KADIKÖY OTO"))});
    auto w = window();

    const struct
    {
        QString field;
        QString sent;
    } cases[] = {
        {QStringLiteral("  kadıköy  "), QStringLiteral("kadiköy")},
        {QStringLiteral("ılık ılgaz"), QStringLiteral("ilik ilgaz")},
        {QStringLiteral("IŞIK"), QStringLiteral("IŞIK")},
        {QStringLiteral("\tBAYİ "), QStringLiteral("BAYİ")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        w->NEdit1->setText(c.field);
        test::pressKey(w->NEdit1, Qt::Key_Return);
        ASSERT_TRUE(test::waitIdle(*w));
        EXPECT_EQ(lastSearched(), c.sent);
        // After each search the whole field text is selected, ready to be typed over.
        EXPECT_EQ(w->NEdit1->selectedText(), w->NEdit1->text());
        EXPECT_EQ(w->result(), 0) << "Enter in the search field must not choose";
    }
    EXPECT_FALSE(w->secilen());

    // Typed letters become capitals (dotless and dotted i alike become I).
    w->NEdit1->clear();
    // Typing goes through the field's key handling, which capitalises: ş becomes Ş, and both ı and
    // i become I. The result "ŞII" has no dotless ı left, so it is sent as it stands.
    test::typeText(w->NEdit1, QStringLiteral("şıi"));
    EXPECT_EQ(w->NEdit1->text(), QStringLiteral("ŞII"));
    test::pressKey(w->NEdit1, Qt::Key_Return);
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_EQ(lastSearched(), QStringLiteral("ŞII"));

    // "Tüm Carileri Listeler" sends an empty text whatever the field held, and leaves it empty.
    w->NEdit1->setText(QStringLiteral("OTO"));
    // sBitBtn2 is the "Tüm Carileri Listeler" button in the comment above.
    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_EQ(lastSearched(), QString());
    EXPECT_TRUE(w->NEdit1->text().isEmpty());
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(CustomerChoiceTest, EachStatusButtonAsksForItsListCode)
{
    QList<int> codes;
    // The handler echoes the list code into the row's number, code and name, so the grid content
    // proves which answer was shown. The list of codes is written from the server thread under the
    // mutex.
    server.serve(QStringLiteral("CariSepetVer"), [&](dbx::CallContext &ctx) {
        const int code = int(ctx.toInt(1));
        {
            QMutexLocker lock(&mutex);
            codes << code;
        }
        ctx.setReturnReader(
            std::make_shared<dbx::ListReader>(customerColumns(),
                                              QList<QVariantList>{customer(code, QStringLiteral("K%1").arg(code),
                                                                           QStringLiteral("LISTE %1").arg(code))}));
    });
    auto w = window();
    // Button to list-code mapping, 1 for the basket through 7 for shipped. The reference server
    // test checks the same mapping.
    const std::pair<QToolButton *, int> buttons[] = {
        {w->sepettus, 1},          {w->alinditus, 2},     {w->onaylanditus, 3}, {w->goruldutus, 4},
        {w->parcalihazirlandi, 5}, {w->hazirlanditus, 6}, {w->sevktus, 7},
    };
    for (const auto &[button, code] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The text is set and deselected before each click, so any selection afterwards can only
        // come from the button itself.
        w->NEdit1->setText(QStringLiteral("ARA"));
        w->NEdit1->deselect();
        button->click();
        ASSERT_TRUE(test::waitIdle(*w));
        {
            QMutexLocker lock(&mutex);
            ASSERT_FALSE(codes.isEmpty());
            EXPECT_EQ(codes.last(), code);
        }
        EXPECT_EQ(test::listed(*w, "CARIADI"), QStringList{QStringLiteral("LISTE %1").arg(code)});
        // Footer cell 0 holds the row count of the listed customers.
        EXPECT_EQ(w->cxGrid1()->footerText(0), QStringLiteral("1"));
        EXPECT_EQ(w->NEdit1->text(), QStringLiteral("ARA")) << "lists by state keep the search text";
        // Only the basket list hands the keyboard back to the search field with its text selected.
        EXPECT_EQ(w->NEdit1->hasSelectedText(), code == 1);
    }
}

TEST_F(CustomerChoiceTest, BasketCountAndStatusCountsGoOnTheirButtons)
{
    // Both values are atomics because the handlers read them on the server thread.
    std::atomic<int> basket{0};
    std::atomic<bool> nullCounts{false};
    server.serve(QStringLiteral("SepetSayisi"), [&](dbx::CallContext &ctx) { ctx.setReturn(basket.load()); });
    server.serve(QStringLiteral("TusSonuclariVer"), [&](dbx::CallContext &ctx) {
        if (nullCounts) {
            // An empty QVariant stands for the server returning no record at all.
            ctx.setReturn(QVariant());
            return;
        }
        // Each count gets a distinct value, 11 to 66, so a count placed on the wrong button shows.
        // Goruldu is set last but belongs on the fourth status button.
        TTusSonuclari t = TTusSonuclari::Create();
        t.setAlindi(11);
        t.setOnaylandi(22);
        t.setParcaliHazirlandi(33);
        t.setSevkEdildi(44);
        t.setHazirlandi(55);
        t.setGoruldu(66);
        // The record goes back as JSON text, in the form the window reads from the server.
        ctx.setReturn(dbx::writeJson(dbx::toJson(t)));
    });

    // A count of 0 or a negative count leaves the basket button without a caption. A positive
    // count shows its number, e.g. 1234 shows "1234".
    const std::pair<int, QString> basketCases[] = {{0, QString()},
                                                   {-2, QString()},
                                                   {1, QStringLiteral("1")},
                                                   {3, QStringLiteral("3")},
                                                   {1234, QStringLiteral("1234")}};
    for (const auto &[n, caption] : basketCases) {
        SCOPED_TRACE(n);
        basket = n;
        // A fresh window for each case, so one case's caption cannot carry over into the next.
        auto w = window();
        w->SepetSayisiYaz();
        ASSERT_TRUE(test::waitIdle(*w));
        EXPECT_EQ(w->sepettus->text(), caption);
    }

    auto w = window();
    w->TusSonuclari();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_EQ(w->alinditus->text(), QStringLiteral("11"));
    EXPECT_EQ(w->onaylanditus->text(), QStringLiteral("22"));
    EXPECT_EQ(w->goruldutus->text(), QStringLiteral("66"));
    EXPECT_EQ(w->parcalihazirlandi->text(), QStringLiteral("33"));
    EXPECT_EQ(w->hazirlanditus->text(), QStringLiteral("55"));
    EXPECT_EQ(w->sevktus->text(), QStringLiteral("44"));
    // The list-all button shows no caption: its text is either empty or hidden by an icon-only
    // style.
    EXPECT_TRUE(w->sBitBtn2->text().isEmpty() || w->sBitBtn2->toolButtonStyle() == Qt::ToolButtonIconOnly);

    // No record from the server: every status button shows 0.
    nullCounts = true;
    auto empty = window();
    empty->TusSonuclari();
    ASSERT_TRUE(test::waitIdle(*empty));
    for (QToolButton *b : {empty->alinditus, empty->onaylanditus, empty->goruldutus, empty->parcalihazirlandi,
                           empty->hazirlanditus, empty->sevktus})
        EXPECT_EQ(b->text(), QStringLiteral("0")) << b->objectName().toStdString();
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(CustomerChoiceTest, ChoosingNeedsAFocusedRowWithAPositiveCustomerNumber)
{
    // Rows numbered 0 and -5 are there to be refused. Only the third row, number 42, may be
    // chosen.
    serveSearch({customer(0, QStringLiteral("K0"), QStringLiteral("SIFIR")),
                 customer(-5, QStringLiteral("K-5"), QStringLiteral("EKSİ")),
                 customer(42, QStringLiteral("120.01.042"), QStringLiteral("ŞAHİN OTO SANAYİ"))});
    const TSonucBilgisi before = bilgim;
    auto w = window();

    // With nothing listed there is no focused row, so Seç neither accepts nor records a choice.
    w->Button1->click(); // nothing listed, nothing focused
    EXPECT_EQ(w->result(), 0);
    EXPECT_FALSE(w->secilen());

    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    ASSERT_EQ(w->CARILER().rowCount(), 3);
    EXPECT_EQ(w->focusedRow(), 0) << "a loaded list focuses its first row";
    // Focusing a row with a non-positive number and pressing Seç still leaves the dialog open with
    // no choice.
    for (int row : {0, 1}) {
        w->cxGrid1()->setFocusedTableRow(row);
        w->Button1->click();
        EXPECT_EQ(w->result(), 0) << row;
        EXPECT_FALSE(w->secilen()) << row;
    }

    w->cxGrid1()->setFocusedTableRow(2);
    w->Button1->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    // Only the number, code and name should differ from the record the window was opened with.
    TSonucBilgisi expected = before;
    expected.setCARINO(42);
    expected.setcarikod(QStringLiteral("120.01.042"));
    expected.setCariAdi(QStringLiteral("ŞAHİN OTO SANAYİ"));
    // The window hands the choice to its opener and leaves the record it was given alone.
    EXPECT_EQ(w->bilgim(), before);
    ASSERT_TRUE(w->secilen());
    TSonucBilgisi chosen = before;
    // CariyiUygula applies the choice to a copy of the opening record, and that copy must match
    // expected.
    CariyiUygula(chosen, *w->secilen());
    EXPECT_EQ(chosen, expected);
}

TEST_F(CustomerChoiceTest, AFailedCallShowsItsErrorAndKeepsTheList)
{
    serveSearch({customer(42, QStringLiteral("120.01.042"), QStringLiteral("ŞAHİN OTO SANAYİ")),
                 customer(43, QStringLiteral("120.01.043"), QStringLiteral("ACAR OTO"))});
    auto w = window();
    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    ASSERT_EQ(w->CARILER().rowCount(), 2);
    // Row 1 is focused before the failure, so the test can check afterwards that the focus was
    // kept.
    w->cxGrid1()->setFocusedTableRow(1);

    failSearch = true;
    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].type, int(Msg::Error));
    EXPECT_TRUE(services.messages[0].text.contains(QStringLiteral("Cari listesi alınamadı")))
        << services.messages[0].text.toStdString();
    // The failed call leaves the earlier rows, the focus and the detail group as they were.
    EXPECT_EQ(test::listed(*w, "CARIKOD"), (QStringList{QStringLiteral("120.01.042"), QStringLiteral("120.01.043")}));
    EXPECT_EQ(w->focusedRow(), 1);
    EXPECT_FALSE(w->GroupBox1->isHidden());

    // The server cannot be reached at all: one plain attempt, the error's own text once, and the
    // list stays.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Closing it straight away leaves a port where
    // nothing listens, so connecting is refused quickly.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    bagc.setPort(QString::number(closedPort));
    QElapsedTimer clock;
    clock.start();
    w->alinditus->click();
    // The generous 30-second wait only guards against hangs. The 4-second bound below shows that
    // the window made a single attempt.
    ASSERT_TRUE(test::waitIdle(*w, 30000));
    EXPECT_LT(clock.elapsed(), 4000) << "no link-check retries";
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[1].type, int(Msg::Error));
    // The box shows the connection error's own text, not the shared link-failed text.
    EXPECT_NE(services.messages[1].text, kLinkFailedText);
    EXPECT_FALSE(services.messages[1].text.isEmpty());
    EXPECT_EQ(w->CARILER().rowCount(), 2);

    // Opening with the server down: both counts fail, the box comes once.
    services.messages.clear();
    // The connection still points at the closed port, so both count requests fail. The messages
    // were cleared above, so exactly one box is expected for the two of them.
    auto again = window();
    again->SepetSayisiYaz();
    again->TusSonuclari();
    ASSERT_TRUE(test::waitIdle(*again, 30000));
    EXPECT_EQ(services.messages.size(), 1);
    // A later request that fails says so again.
    again->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*again, 30000));
    EXPECT_EQ(services.messages.size(), 2);
}

TEST_F(CustomerChoiceTest, AListRequestedWhileAnotherIsOnItsWayRunsAfterItAndWins)
{
    QSemaphore firstSearchMayAnswer;
    std::atomic<int> searches{0};
    // Only the first search blocks, on the semaphore, until the test releases it. Later searches
    // would answer at once.
    server.serve(QStringLiteral("CariAra"), [&](dbx::CallContext &ctx) {
        if (searches++ == 0)
            firstSearchMayAnswer.acquire();
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            customerColumns(), QList<QVariantList>{customer(1, QStringLiteral("ARAMA"), QStringLiteral("ARAMA"))}));
    });
    server.serve(QStringLiteral("CariSepetVer"), [&](dbx::CallContext &ctx) {
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            customerColumns(), QList<QVariantList>{customer(2, QStringLiteral("ONAY"), QStringLiteral("ONAY"))}));
    });
    auto w = window();
    w->sBitBtn2->click();
    // Waiting until the first search has reached the server makes sure the second click happens
    // while that search is under way.
    ASSERT_TRUE(test::spinUntil([&] { return searches.load() == 1; }));
    // A second button while the search is on its way: remembered, asked once the search is back,
    // and the search's out-of-date list is never shown.
    w->onaylanditus->click();
    test::spinFor(100);
    // The window stays busy and shows nothing while the blocked search is still open.
    EXPECT_TRUE(w->isBusy());
    EXPECT_TRUE(test::listed(*w, "CARIKOD").isEmpty());
    firstSearchMayAnswer.release();
    QList<QStringList> shown;
    // Records each distinct non-empty list seen while waiting. If the search's "ARAMA" row
    // appeared even briefly, it would show up in shown.
    ASSERT_TRUE(test::spinUntil([&] {
        const QStringList now = test::listed(*w, "CARIKOD");
        if (!now.isEmpty() && (shown.isEmpty() || shown.last() != now))
            shown << now;
        return !w->isBusy();
    }));
    EXPECT_EQ(test::listed(*w, "CARIKOD"), QStringList{QStringLiteral("ONAY")});
    EXPECT_EQ(shown, QList<QStringList>{QStringList{QStringLiteral("ONAY")}});
    // The search ran once, so the queued request did not repeat it.
    EXPECT_EQ(searches.load(), 1);
}

TEST_F(CustomerChoiceTest, AnEmptyListHidesTheDetailGroupAndARowShowsItsFacts)
{
    // Flipping this flag makes the next search answer with no rows.
    std::atomic<bool> empty{false};
    server.serve(QStringLiteral("CariAra"), [&](dbx::CallContext &ctx) {
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            customerColumns(),
            empty ? QList<QVariantList>{}
                  : QList<QVariantList>{customer(42, QStringLiteral("120.01.042"), QStringLiteral("ŞAHİN OTO"))}));
    });
    auto w = window();
    w->show();
    // Before any list is loaded there is no row, so the detail group starts hidden.
    EXPECT_TRUE(w->GroupBox1->isHidden());
    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_FALSE(w->GroupBox1->isHidden());
    EXPECT_EQ(w->GroupBox1->deger(QStringLiteral("carikod"))->text(), QStringLiteral("120.01.042"));
    EXPECT_EQ(w->GroupBox1->deger(QStringLiteral("cariadi"))->text(), QStringLiteral("ŞAHİN OTO"));

    empty = true;
    w->sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_EQ(w->CARILER().rowCount(), 0);
    // An empty list leaves no focused row (-1), hides the group and shows 0 in the footer.
    EXPECT_EQ(w->focusedRow(), -1);
    EXPECT_TRUE(w->GroupBox1->isHidden());
    EXPECT_EQ(w->cxGrid1()->footerText(0), QStringLiteral("0"));
}

TEST_F(CustomerChoiceTest, LeavingWithoutChoosing)
{
    {
        // "Vazgeç" ends the program at once with code 0.
        auto w = window();
        w->show();
        w->Button2->click();
        // Exiting goes through the recording services, so the test process keeps running and
        // records code 0.
        EXPECT_EQ(services.exitCodes, QList<int>{0});
        EXPECT_FALSE(w->secilen());
    }
    {
        // The title bar's close button (and only that) cancels; Escape does nothing.
        auto w = window();
        w->show();
        test::pressKey(w.get(), Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->close();
        EXPECT_EQ(w->result(), int(QDialog::Rejected));
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->secilen());
        // Still only the one 0 from the first block, so closing the window ended nothing.
        EXPECT_EQ(services.exitCodes, QList<int>{0});
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

TEST_F(CustomerChoiceTest, ContextMenuItemsRunTheInstalledActions)
{
    QStringList ran;
    // note builds a menu callback that records the window's object name and a tag, so each trigger
    // can be traced to its slot.
    auto note = [&ran](const char *name) { return [&ran, name](Tseccari &w) { ran << w.objectName() + ':' + name; }; };
    // The four callbacks go in this order: C1, B1, the sales table and the collection dates.
    Tseccari::setMenuActions({note("C1"), note("B1"), note("CariAlSat"), note("TopluAlacak")});
    // The actions are static and shared by every window, so the guard clears them even when an
    // assertion ends the test early.
    auto restore = qScopeGuard([] { Tseccari::setMenuActions({}); });

    auto w = window();
    QStringList texts;
    for (QAction *a : w->PopupMenu1->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
              (QStringList{"Cari Özeti Göster", "-", "Bakiyelerini Göster", "-", "Cari Alış Satış Tablosu (Satıcılı)",
                           "Cari Toplu Alacak Vadeleri"}));
    // The items are triggered in a different order from the one they were installed in. The result
    // shows each item runs its own callback, not one picked by position.
    for (QAction *a : {w->CariTopluAlacakVadeleri1, w->C1, w->B1, w->CariAlSatTablosuSatcl1})
        a->trigger();
    EXPECT_EQ(ran, (QStringList{"seccari:TopluAlacak", "seccari:C1", "seccari:B1", "seccari:CariAlSat"}));

    // A window opened without actions ignores the items.
    Tseccari::setMenuActions({});
    auto plain = window();
    plain->C1->trigger();
    plain->B1->trigger();
    EXPECT_EQ(ran.size(), 4);
}

} // namespace
} // namespace velkor
