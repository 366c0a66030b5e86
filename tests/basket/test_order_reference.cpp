// An order from the basket tab against the reference server: two of three lines ticked, sent with
// a delivery type, a cargo type and a firm; the order is stored with what was chosen and the
// unticked line stays in the basket.

#include "basket/basket.h"
#include "basket/orderconfirmation.h"
#include "common/recordingservices.h"
#include "link/session.h"
#include "ui/radiogroup.h"

#include "appserver/store.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(OrderReference, TwoOfThreeTickedLinesBecomeTheOrderAndTheThirdStays)
{
    test::ReferenceServer server;
    // Nothing else can run without the server; its error text says why it did not start.
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RecordingServices services;
    Session session;
    session.bagc.setSettings(server.settings());
    session.record().Kopyala(server.dealer());
    // Read after Kopyala, so it is the customer number of the dealer record the server provides.
    const int carino = session.record().CARINO();

    // Three lines: the first two ticked, the third not.
    TServerMethods1Client &c = server.client();
    // Empties the basket first, so the three adds are its only lines and the row counts below
    // hold.
    c.SepetHepsiniSil(session.copy());
    for (int stokno : {3, 5, 8})
        ASSERT_EQ(c.SepetEkle2(session.copy(), carino, stokno, {}, {}, 2, 20, 0, 0, 0, 0, 0, 0, 0), 1);
    LocalTable basket;
    c.SepetVer2(carino, basket);
    ASSERT_EQ(basket.rowCount(), 3);
    const int sirano = basket.fieldIndex(QStringLiteral("SIRANO"));
    QList<int> lines;
    // The SIRANO of each line, in the order SepetVer2 returns them; lines[2] is the line left
    // unticked.
    for (int r = 0; r < 3; ++r)
        lines << int(basket.intValue(r, sirano));
    // A selection of 0 unticks the third line on the server, so the screen loads it unticked.
    c.SepetSecimGuncelle(lines[2], 0);
    server.closeClients();

    BasketScreen screen(session);
    // Link checks do not wait between attempts.
    screen.setLinkPause(test::noPause);
    screen.SepetAl();
    // SepetAl loads in the background; the table is only read once the screen is no longer busy.
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }, 15000));
    ASSERT_EQ(screen.table().rowCount(), 3);

    QStringList firms;
    // A timeout here is only an EXPECT failure, so the dialog is still driven and closed.
    const auto hazir = [](TONAYSIP &d) { EXPECT_TRUE(test::spinUntil([&] { return !d.isBusy(); }, 15000)); };
    // Stands in for showing the confirmation dialog: it fills the dialog as a person would and
    // returns its result to the screen.
    screen.onayGoster = [&](TONAYSIP &d) {
        hazir(d); // the lists come in the background
        EXPECT_EQ(d.teslimbox->itemText(d.teslimbox->itemIndex()), QStringLiteral("Kargo ile Gönderim"));
        d.boxkargo->button(1)->click(); // "Gönderici Ödemeli": three firms
        // Choosing the cargo type loads the firm list again, so the list is read only after that
        // load.
        hazir(d);
        for (int i = 0; i < d.kargocombo->count(); ++i)
            firms << d.kargocombo->itemText(i);
        // The firm is picked by its text, not its position in the list.
        d.kargocombo->setCurrentText(QStringLiteral("MARMARA LOJİSTİK"));
        d.aciklamagir->setPlainText(QStringLiteral("Öğleden önce lütfen"));
        d.Button1->click();
        return d.result();
    };
    screen.Button1Click();
    // The send ends with a message; its arrival is what shows the order went out.
    ASSERT_TRUE(test::spinUntil([&] { return !services.messages.isEmpty(); }, 15000));
    // The firm list opens with a single blank entry before the three firms.
    EXPECT_EQ(firms,
              (QStringList{QStringLiteral(" "), QStringLiteral("HIZLI KARGO"), QStringLiteral("MARMARA LOJİSTİK"),
                           QStringLiteral("EGE NAKLİYAT")}));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text, QStringLiteral("Siparişiniz Gönderildi !"));

    // After the send the screen loads the basket again; the row count is checked once that load
    // ends.
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }, 15000));
    ASSERT_EQ(screen.table().rowCount(), 1) << "the unticked line stays in the basket";
    EXPECT_EQ(screen.table().intValue(0, screen.table().fieldIndex(QStringLiteral("SIRANO"))), lines[2]);

    // The newest order by idno is the one just sent.
    QSqlQuery order = server.store().exec(
        QStringLiteral("SELECT idno, carino, teslim_id, kargo_type, kargo_firm, aciklama, verenid, ekindirim, ebilgi "
                       "FROM orders ORDER BY idno DESC LIMIT 1"));
    ASSERT_TRUE(order.next());
    EXPECT_EQ(order.value(1).toInt(), carino);
    // Columns 2 to 4 hold the delivery type, cargo type and firm numbers stored from the dialog's
    // choices.
    EXPECT_EQ(order.value(2).toInt(), 2);
    EXPECT_EQ(order.value(3).toInt(), 2);
    EXPECT_EQ(order.value(4).toInt(), 4);
    EXPECT_EQ(order.value(5).toString(), QStringLiteral("Öğleden önce lütfen"));
    // verenid is the session record's Sirano.
    EXPECT_EQ(order.value(6).toInt(), session.record().Sirano());
    EXPECT_EQ(order.value(7).toDouble(), 0.0);
    EXPECT_EQ(order.value(8).toString(), QString());
    // The order's lines are keyed by its idno and name the basket lines they came from; only the
    // two ticked SIRANOs may appear.
    QSqlQuery orderLines = server.store().exec(
        QStringLiteral("SELECT sepet_sirano FROM order_lines WHERE idno=? ORDER BY sepet_sirano"), {order.value(0)});
    QList<int> sent;
    while (orderLines.next())
        sent << orderLines.value(0).toInt();
    EXPECT_EQ(sent, (QList<int>{lines[0], lines[1]}));
}

} // namespace
} // namespace velkor
