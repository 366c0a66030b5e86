// A measurement, not a check: every action of the main window against a server that is down and
// one that accepts connections and never answers, with the program's own limits. For each it
// prints the longest time the UI thread did not turn its event loop and the time until the user
// was told something. Runs only when VELKOR_STALL_TABLE is set (a run takes minutes).
#include "account/collectionwindow.h"
#include "account/invoicewindow.h"
#include "account/orderdetail.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "app/login/login.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindowparts.h"
#include "basket/basket.h"
#include "basket/basketlines.h"
#include "basket/orderconfirmation.h"
#include "basket/quantitydialog.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "catalogue/productlistscreen.h"
#include "catalogue/quickorder.h"
#include "catalogue/stocklist.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "notices/announcements.h"
#include "notices/documents.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/counttabwidget.h"
#include "ui/quantityspinbox.h"

#include "tests/common/fakemachinefacts.h"
#include "tests/support/eventloop.h"
#include "tests/support/hangingserver.h"
#include "tests/support/linkdown.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <future>

using namespace velkor;

namespace {

// One line of the final table for one action against one server.
struct Row
{
    QString action, server, message;
    // messageMs stays at -1 when no message arrived before the 120 s wait in measure ran out; the
    // table then prints it as -0.0 seconds.
    qint64 stallMs = 0, messageMs = -1;
};

// Measures the UI thread's longest pause between two turns of its event loop.
class StallWatch
{
public:
    // The interval timer can only fire when the UI thread turns its event loop, so the gap between
    // two timeouts is how long the thread was held.
    StallWatch()
    {
        m_timer.setInterval(5);
        // restart() returns the time since the previous timeout and starts a new gap; if the
        // thread blocks for 800 ms, the next timeout records about 800.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        // Also counts the gap still open at stop time, so a stall that had not ended yet, or a run
        // with no timeout at all, is not lost.
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

TEST(StallTable, EveryActionAgainstADownAndAHangingServer)
{
    if (qEnvironmentVariableIsEmpty("VELKOR_STALL_TABLE"))
        GTEST_SKIP() << "set VELKOR_STALL_TABLE=1 to measure";
    // Accepts connections and never answers, the second of the two servers.
    test::HangingServer hanging(test::HangingServer::Silent);
    const struct
    {
        QString name;
        quint16 port;
    } servers[] = {{QStringLiteral("killed"), test::unusedLoopbackPort()}, {QStringLiteral("hanging"), hanging.port()}};
    QList<Row> rows;
    // When set, only actions whose name contains this text are measured.
    const QString only = qEnvironmentVariable("VELKOR_STALL_ONLY");

    for (const auto &srv : servers) {
        // Each server gets fresh services, session and window, so nothing cached from the first
        // server carries over.
        RecordingServices rec;
        Session session;
        ConnectionSettings s; // the program's own limits
        s.hostName = QStringLiteral("127.0.0.1");
        s.port = QString::number(srv.port);
        session.bagc.setSettings(s);
        // Customer 1001, the same number the order detail and invoice loads below are given.
        session.record().setCARINO(1001);
        TForm1 w(session);
        const test::MainWindowParts ui(w);
        w.resize(1366, 768);
        w.show();
        // Lets the window show and start its own loads before idle is checked.
        test::spinFor(300);

        // True only once every background load the window can start has ended, so one measurement
        // does not begin during another's leftover work.
        const auto idle = [&] {
            return !ui.sstoklistesi->aramaYuklemesi().isLoading() && !ui.ssepet->isBusy() &&
                !ui.sonceki->oncekilerYukleme().isLoading() && !ui.sonceki->ayrintiYukleme().isLoading() &&
                !ui.sccariekstre->ekstreYukleme().isLoading() && !ui.sccariekstre->ayrintiYukleme().isLoading() &&
                !ui.syeniler->yukleme().isLoading() && !ui.skampanyali->yukleme().isLoading();
        };
        test::spinUntil(idle, 120000);

        const auto measure = [&](const QString &action, const std::function<void()> &start,
                                 const std::function<bool()> &ended) {
            if (!only.isEmpty() && !action.contains(only))
                return;
            // Cleared so that the first recorded message belongs to this action.
            rec.messages.clear();
            StallWatch watch;
            QElapsedTimer t;
            watch.start();
            t.start();
            // start() runs inside the measured time, so any blocking done directly in the click or
            // tab switch counts as stall.
            start();
            Row r{action, srv.name};
            test::spinUntil(
                [&] {
                    // Only the first message is kept, with its time since start.
                    if (r.messageMs < 0 && !rec.messages.isEmpty()) {
                        r.messageMs = t.elapsed();
                        r.message = rec.messages.first().text;
                    }
                    // The action counts as done only once the user was told something and its load
                    // has ended; tabs that load nothing end with the first message.
                    return r.messageMs >= 0 && ended();
                },
                120000);
            r.stallMs = watch.stop();
            rows << r;
            QTextStream(stdout) << action << " / " << srv.name << ": stall " << r.stallMs << " ms, message after "
                                << r.messageMs << " ms: " << r.message << Qt::endl;
            // Waits for quiet before the next action so its stall is not blamed on this one.
            test::spinUntil(idle, 120000);
        };

        // The search is started from the stock list tab.
        ui.sPageControl1->setCurrentWidget(ui.sstoklistesi);
        measure(
            QStringLiteral("Arama"),
            [&] {
                ui.araedit->setText(QStringLiteral("FILTRE"));
                ui.sstoklistesi->SpeedButton2Click();
            },
            [&] { return !ui.sstoklistesi->aramaYuklemesi().isLoading(); });

        const struct
        {
            const char *name;
            QWidget *tab;
            std::function<bool()> ended;
        } tabs[] = {
            {"Sepet sekmesi", ui.ssepet, [&] { return !ui.ssepet->isBusy(); }},
            {"Önceki Siparişler sekmesi", ui.sonceki, [&] { return !ui.sonceki->oncekilerYukleme().isLoading(); }},
            {"Cari Ekstre sekmesi", ui.sccariekstre, [&] { return !ui.sccariekstre->ekstreYukleme().isLoading(); }},
            {"Yeni Ürünler sekmesi", ui.syeniler, [&] { return !ui.syeniler->yukleme().isLoading(); }},
            {"Kampanyalı Ürünler sekmesi", ui.skampanyali, [&] { return !ui.skampanyali->yukleme().isLoading(); }},
            {"Duyurular sekmesi", ui.sTabSheetduyuru, [] { return true; }},
            {"Dosyalar sekmesi", ui.tabdosya, [] { return true; }},
        };
        for (const auto &tab : tabs) {
            // Switching back to the stock list first makes the measured switch a real tab change;
            // 50 ms lets that switch settle.
            ui.sPageControl1->setCurrentWidget(ui.sstoklistesi);
            test::spinFor(50);
            measure(
                QString::fromUtf8(tab.name), [&] { ui.sPageControl1->setCurrentWidget(tab.tab); }, tab.ended);
        }

        // "Gönder" with one ticked line: the confirmation opens and loads its lists.
        {
            auto basket = std::make_shared<LocalTable>(QStringLiteral("sepet"));
            // One basket line, ticked (SEC = 1), with SIRANO 11.
            basket->reset({{QStringLiteral("SEC"), dbx::Type::Int32}, {QStringLiteral("SIRANO"), dbx::Type::Int32}});
            basket->appendRow({QVariant(1), QVariant(11)});
            ui.ssepet->showTable(basket);
            bool listsEnded = false;
            // Replaces the confirmation's display: it shows the dialog, turns the event loop
            // inside it until the lists load, then answers Rejected so the action stops at the
            // confirmation; the stall watch keeps running in that nested loop.
            ui.ssepet->onayGoster = [&](TONAYSIP &d) {
                d.show();
                test::spinUntil([&] { return !d.isBusy(); }, 120000);
                listsEnded = true;
                return int(QDialog::Rejected);
            };
            ui.sPageControl1->setCurrentWidget(ui.ssepet);
            test::spinUntil(idle, 120000);
            measure(
                QStringLiteral("Gönder"), [&] { ui.ssepet->Button1Click(); }, [&] { return listsEnded; });
        }

        // Each detail action gets its own BackgroundLoad; the finished window is dropped by the
        // empty callback, since only the load is measured.
        const auto detail = [&](const QString &name, const std::function<void(BackgroundLoad &)> &start) {
            BackgroundLoad load;
            measure(
                name, [&] { start(load); }, [&] { return !load.isLoading(); });
        };
        detail(QStringLiteral("Sipariş ayrıntısı"), [&](BackgroundLoad &l) {
            SiparisAyrintisiHazirla(l, session.bagc, 1001, 555, &w, [](std::unique_ptr<Tayrinti_siparis>) {});
        });
        detail(QStringLiteral("Fatura"), [&](BackgroundLoad &l) {
            FaturaHazirla(l, session.bagc, 1001, 13, &w, [](std::unique_ptr<Tayrinti_fatura>) {});
        });
        detail(QStringLiteral("Tahsilat"), [&](BackgroundLoad &l) {
            TahsilatHazirla(l, session.bagc, 12, &w, [](std::unique_ptr<Tayrinti_tahsilat>) {});
        });

        // The product dialog's "add to basket" (the dialog answered: 2 at 10).
        {
            LocalTable product(QStringLiteral("stok"));
            product.reset({{QStringLiteral("STOK_STOKNO"), dbx::Type::Int32},
                           {QStringLiteral("KDV"), dbx::Type::Double},
                           {QStringLiteral("FIYAT"), dbx::Type::Double}});
            // Stock number 501 at price 10 with KDV 20; first() puts the table on that one row.
            product.appendRow({QVariant(501), QVariant(20.0), QVariant(10.0)});
            product.first();
            ui.sepetSatirlari->dialogGoster = [](Tstokayarinti &d) {
                // The dialog answers a quantity of 2.
                d.adet->setValue(2);
                return int(QDialog::Accepted);
            };
            measure(
                QStringLiteral("Ürün penceresi (Sepete Ekle)"),
                [&] { ui.sepetSatirlari->ekle(UrunKaynagi::Stok, product, 501); },
                [&] { return !ui.sepetSatirlari->isBusy() && !ui.ssepet->isBusy(); });
        }

        // The quick order's lookups.
        {
            QuickOrderWindow &q = w.openQuickOrder();
            // Two product codes, each with a quantity, to be looked up.
            q.kodlar->setPlainText(QStringLiteral("FLT-100 2\nFLT-200 1"));
            measure(
                QStringLiteral("Hızlı Sipariş (Kontrol Et)"), [&] { q.KontrolEtClick(); },
                [&] { return !q.isLookingUp(); });
            // Closed so the next section starts from the main window alone.
            q.close();
        }

        // The login's server step runs on a worker; the dialog waits for it.
        if (only.isEmpty() || QStringLiteral("Giriş").contains(only)) {
            test::FakeMachineFacts facts;
            StallWatch watch;
            QElapsedTimer t;
            watch.start();
            t.start();
            TSonucBilgisi bilgi;
            IptalBayragi iptal;
            // The login's server step runs on a separate thread as the program does; the watch
            // measures only the UI thread, which spins meanwhile.
            auto step = std::async(std::launch::async, [&] {
                return Tgirisform::BilgiGetir(s, QStringLiteral("WD1"), bilgi, facts, disIpAyarlari(), iptal);
            });
            // wait_for with zero only polls the future, so the UI thread keeps turning its loop
            // while waiting.
            test::spinUntil([&] { return step.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                            120000);
            // The step reports nothing to the recording services, so the message text is fixed and
            // messageMs is the time until the step returned.
            Row r{QStringLiteral("Giriş"), srv.name, QStringLiteral("Bağlantı Kurulamadı ! (after the quiet check)")};
            r.messageMs = t.elapsed();
            r.stallMs = watch.stop();
            // Against both a refused and a silent server the step must fail.
            EXPECT_FALSE(step.get());
            rows << r;
        }
        w.close();
    }

    QTextStream out(stdout);
    // Markdown table; the message time is shown in seconds with one decimal, so 2345 ms prints as
    // 2.3.
    out << "\n| Action | Server | Longest UI stall (ms) | Message after (s) | Message |\n|---|---|---|---|---|\n";
    for (const Row &r : rows)
        out << "| " << r.action << " | " << r.server << " | " << r.stallMs << " | "
            << QString::number(r.messageMs / 1000.0, 'f', 1) << " | " << r.message << " |\n";
    out.flush();
}

} // namespace
