/*
 * Tests that build the TForm1 main window and check it through test::MainWindowParts, which
 * exposes its named children. Global state the window reads while it is built, such as the service
 * config, the machine facts and the application name, is swapped in just before construction and
 * put back right after. The window keeps what it read, so later checks still see the swapped
 * values. RecordingServices stands in for message boxes, opened URLs and process exits, so answers
 * can be scripted and effects counted. Calls that run a modal loop are checked by timers queued
 * before the call, which find the active modal widget, inspect it and close it.
 */
#include "account/previousorders.h"
#include "basket/basket.h"
#include "catalogue/quickorder.h"
#include "account/customerchoice.h"
#include "app/mainwindow/framepictures.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindowparts.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "app/startup/serviceconfig.h"
#include "common/machinefacts.h"
#include "common/recordingservices.h"
#include "ui/applicationtitle.h"
#include "ui/busyindicator.h"
#include "ui/counttabwidget.h"
#include "ui/elidedlabel.h"

#include "tests/support/hostiletext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velkor;

TEST(MainWindow, CreationSetsTitlesCountersConnectionAndWebAddress)
{
    // The fields are host, port and web address, in that order, as the checks below read them
    // back.
    ServiceConfig config{QStringLiteral("b2b.example.test"), QStringLiteral("9191"),
                         QStringLiteral("www.example.test")};
    const ServiceConfig saved = serviceConfig();
    setServiceConfig(config);
    TForm1 w;
    const test::MainWindowParts ui(w);
    // The config is restored before any check, so the values seen below were copied by the window
    // when it was built.
    setServiceConfig(saved);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velkor Otomotiv B2B Programı"));
    EXPECT_EQ(applicationTitle(), QStringLiteral("Velkor Otomotiv B2B"));
    EXPECT_EQ(w.openingAdvertCount(), 0);
    EXPECT_EQ(w.session().bagc.hostName(), QStringLiteral("b2b.example.test"));
    EXPECT_EQ(w.session().bagc.port(), QStringLiteral("9191"));
    EXPECT_EQ(ui.websiteMenuItem->text(), QStringLiteral("www.example.test"));
    EXPECT_EQ(w.size(), QSize(1350, 710));
}

// The platform appends the toolkit's display name, once one is set, to every window's caption
// ("Giriş — Velkor Otomotiv B2B"); unset, it reads as the application's name.
TEST(MainWindow, WindowCaptionsGetNothingAppended)
{
    // Once a window exists, the display name must still equal the application name, which shows
    // the window sets no display name of its own; the old name is put back at the end.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("display-name-probe"));
    {
        TForm1 w;
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("display-name-probe"));
    }
    QCoreApplication::setApplicationName(name);
}

TEST(MainWindow, ApplicationIconIsTheLogoBadgeAtEverySize)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
        // The badge fills the middle; the corners stay see-through.
        EXPECT_EQ(image.pixelColor(side / 2, side / 4).alpha(), 255) << side;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << side;
    }
}

namespace {

// A made-up workstation.
class FakeMachine : public MachineFacts
{
public:
    QString hostName() const override { return QStringLiteral("ATOLYE-PC"); }
    QString processUser() const override { return QStringLiteral("usta"); }
    QStringList resolveIPv4(const QString &) const override
    {
        return {QStringLiteral("10.1.2.3"), QStringLiteral("10.9.9.9")};
    }
    // The record turns this serial into "WD-1234": spaces trimmed and removed, letters in upper
    // case.
    QString firstDiskSerial() const override { return QStringLiteral(" wd-12 34 "); }
    QList<QByteArray> adapterAddresses() const override { return {QByteArray::fromHex("001A2B3C4D5E")}; }
    QString folder(UserFolder) const override { return {}; }
};

} // namespace

TEST(MainWindow, SessionRecordHoldsTheMachineFactsAfterCreation)
{
    FakeMachine machine;
    // setMachineFacts returns the facts it replaces; they go back right after construction,
    // because the record is filled while the window is built.
    MachineFacts *previous = setMachineFacts(&machine);
    TForm1 w;
    setMachineFacts(previous);

    EXPECT_EQ(w.session().record().BilgiSayarAdi(), QStringLiteral("ATOLYE-PC"));
    EXPECT_EQ(w.session().record().BilgisayarKullanici(), QStringLiteral("usta"));
    EXPECT_EQ(w.session().record().Icip(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(w.session().record().BILGISAYARID(), QStringLiteral("WD-1234"));
    // Nothing else of the record is touched before the login.
    TSonucBilgisi expected = TSonucBilgisi::Create();
    expected.setBilgiSayarAdi(w.session().record().BilgiSayarAdi());
    expected.setBilgisayarKullanici(w.session().record().BilgisayarKullanici());
    expected.setIcip(w.session().record().Icip());
    expected.setBILGISAYARID(w.session().record().BILGISAYARID());
    EXPECT_TRUE(w.session().record() == expected);
}

TEST(MainWindow, LayoutHasEveryNamedControlWithItsSize)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    // The window is shown and events are processed so the layout has set real geometry before
    // heights and positions are read.
    w.show();
    QApplication::processEvents();

    // Strips from top to bottom, with their heights.
    const struct
    {
        const char *name;
        int height;
    } strips[] = {{"Panel1", 123}, {"RxGIFAnimator2", 0}, {"Panel2", 35}, {"Panel3", 27}, {"Panel5", 40}};
    // Starting at -1 lets the first strip sit at y 0; each next strip must start no higher than
    // the previous one, and a 0-height strip may share its y with the next.
    int lastTop = -1;
    for (const auto &s : strips) {
        auto *widget = w.findChild<QWidget *>(QLatin1String(s.name));
        ASSERT_NE(widget, nullptr) << s.name;
        EXPECT_EQ(widget->height(), s.height) << s.name;
        EXPECT_GE(widget->y(), lastTop) << s.name;
        lastTop = widget->y();
    }
    EXPECT_GT(ui.Panel3->y(), ui.sPageControl1->y());

    // Only presence by object name is checked for these controls, not their size or position.
    for (const char *name : {"Image1", "kullanicilbl", "cariadilbl", "saticilbl", "GifResim1", "Button3", "araedit",
                             "SpeedButton2", "SpeedButton1", "musteritus", "Label9", "comdepartman", "kayanyazi",
                             "RealTimeMarquee1", "cxGrid1", "cxGrid2", "cxGrid6", "cxkampanyali"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;

    // Hidden until their time comes.
    const QList<QWidget *> hiddenAtStart{ui.musteritus,    ui.gifstokara, ui.gifyeniler,
                                         ui.gifkampanyali, ui.gifduyuru,  ui.gifoncekiler,
                                         ui.gifdosyalar,   ui.gifekstre,  ui.RealTimeMarquee1};
    for (QWidget *hidden : hiddenAtStart)
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(ui.musteritus->text(), QStringLiteral("Başka Cari Seç"));
    EXPECT_EQ(ui.Label9->text(), QStringLiteral("Markalar"));
    EXPECT_EQ(ui.araedit->font().pixelSize(), 20);
    EXPECT_TRUE(ui.kullanicilbl->font().bold());
    EXPECT_EQ(ui.kullanicilbl->font().pixelSize(), 13);
    EXPECT_EQ(ui.Button3->menu(), ui.Genelmenu);
    // Exactly six labels whose object names begin with "legendIcon" must exist.
    EXPECT_EQ(w.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^legendIcon"))).size(), 6);

    const QStringList tabNames{"sstoklistesi", "ssepet",          "sonceki",       "sccariekstre", "syeniler",
                               "skampanyali",  "sTabSheetduyuru", "sTabbakiyeler", "ss",           "tabdosya"};
    const QStringList captions{"Stok Listesi",       "Sepet",     "Önceki Siparişler", "Cari Ekstre", "Yeni Stoklar",
                               "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",         "Sanal Pos",   "Dosyalar"};
    // Ten tabs, each with its object name, caption and icon in this order, all visible and all the
    // same 120 by 50 tab size.
    ASSERT_EQ(ui.sPageControl1->count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ui.sPageControl1->widget(i)->objectName(), tabNames[i]);
        EXPECT_EQ(ui.sPageControl1->tabText(i), captions[i]);
        EXPECT_FALSE(ui.sPageControl1->tabIcon(i).isNull()) << i;
        EXPECT_TRUE(ui.sPageControl1->isTabVisible(i)) << i;
        EXPECT_EQ(ui.sPageControl1->tabBar()->tabRect(i).size(), QSize(120, 50)) << i;
    }
}

TEST(MainWindow, GeneralMenuItemsInOrderWithSeparators)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    QStringList seen;
    // Each action reads as "objectName=text", and each separator as "-", so order and separators
    // are compared in a single list.
    for (QAction *a : ui.Genelmenu->actions())
        seen << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
    EXPECT_EQ(seen,
              (QStringList{"HizliSiparis1=Hızlı Sipariş", "-", "M1=Mail Gönder", "-", "N4=Şifre Değiştirme İsteği", "-",
                           "websiteMenuItem=" + serviceConfig().webAddress, "-", "G1=Çıkış", "-", "R1=Raporlar"}));
    EXPECT_FALSE(ui.R1->isVisible());
}

// The web-site item opens the site's root through the system and hands the search box back; the
// other two items open their windows, modal over the main window, with the session's details.
TEST(MainWindow, GeneralMenuItemsReachTheDistributor)
{
    RecordingServices services;
    ServiceConfig config = serviceConfig();
    const ServiceConfig saved = config;
    config.webAddress = QStringLiteral("www.example.test");
    setServiceConfig(config);
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.show();
    ui.araedit->setText(QStringLiteral("FREN"));
    // Focus is moved away first, so the check proves the menu item hands focus back to the search
    // box with its text selected.
    ui.comdepartman->setFocus();
    ui.websiteMenuItem->trigger();
    setServiceConfig(saved);
    EXPECT_EQ(services.opened, QStringList{"http://www.example.test/"});
    EXPECT_EQ(w.focusWidget(), ui.araedit);
    EXPECT_EQ(ui.araedit->selectedText(), QStringLiteral("FREN"));

    // Record fields are set after construction; a dialog with a firmaadi field must show the
    // current CariAdi.
    w.session().record().setBILGISAYARID(QStringLiteral("PC-7"));
    w.session().record().setCariAdi(QStringLiteral("ÖZTÜRK OTO"));
    const struct
    {
        QAction *item;
        QString caption;
    } items[] = {{ui.M1, QStringLiteral("Mail Gönder")}, {ui.N4, QStringLiteral("Şifre Değiştirme İsteği")}};
    for (const auto &i : items) {
        QString seen;
        // Queued before trigger(), which does not return until the modal dialog is closed; the
        // zero timer fires inside that dialog's event loop. The ASSERT inside only leaves the
        // lambda.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            seen = modal->windowTitle();
            EXPECT_EQ(modal->parentWidget(), &w);
            if (auto *f = modal->findChild<QLineEdit *>(QStringLiteral("firmaadi"))) {
                EXPECT_EQ(f->text(), QStringLiteral("ÖZTÜRK OTO"));
            }
            modal->close();
        });
        i.item->trigger();
        // seen stays empty if no modal dialog was active when the timer fired, so this check also
        // catches a missing dialog.
        EXPECT_EQ(seen, i.caption);
    }
}

TEST(MainWindow, QuickOrderFromTheMenuTheBasketTabAndPreviousOrders)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    // No quick order window exists until it is first asked for.
    EXPECT_EQ(ui.hizliSiparis(), nullptr);
    EXPECT_TRUE(ui.ssepet->HizliSiparis->isVisibleTo(ui.ssepet));
    EXPECT_TRUE(ui.sonceki->TekrarSiparis1->isVisible());
    ui.HizliSiparis1->trigger();
    ASSERT_NE(ui.hizliSiparis(), nullptr);
    EXPECT_TRUE(ui.hizliSiparis()->isVisible());
    EXPECT_EQ(ui.hizliSiparis()->windowTitle(), QStringLiteral("Hızlı Sipariş"));
    // The basket's button brings the same window back.
    QuickOrderWindow *first = ui.hizliSiparis();
    first->close();
    ui.ssepet->HizliSiparis->click();
    // After close, the basket's button returns the same instance and shows it again, so closing
    // hides the window rather than deleting it.
    EXPECT_EQ(ui.hizliSiparis(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST(MainWindow, HeaderLabelsFromSessionRecordOnAnyThread)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.session().record().setADI(QStringLiteral("AHMET"));
    w.session().record().setCariAdi(QStringLiteral("KARA OTO LTD"));
    w.session().record().setSaticiAdi(QStringLiteral("Elif Demir"));
    w.session().record().setSaticiTelefon(QStringLiteral("0532 000 00 00"));
    w.session().record().setSaticiMail(QStringLiteral("elif@example.test"));

    // AnaBilgiAl copies the record into the header labels; the representative line is "<name>
    // Telefonu: <phone> email: <mail>".
    w.AnaBilgiAl();
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("AHMET"));
    EXPECT_EQ(ui.cariadilbl->text(), QStringLiteral("KARA OTO LTD"));
    EXPECT_EQ(ui.saticilbl->text(), QStringLiteral("Elif Demir Telefonu: 0532 000 00 00 email: elif@example.test"));

    // From a worker the call returns only once the UI thread has written the labels.
    w.session().record().setADI(QStringLiteral("MEHMET"));
    QString seenByWorker;
    // The main thread pumps events in 10 ms slices until the worker ends, so the UI thread can run
    // the label update the worker waits on; without the pump that wait would never finish.
    QThread *worker = QThread::create([&] {
        w.AnaBilgiAl();
        seenByWorker = ui.kullanicilbl->text(); // plain read after the wait, for the check only
    });
    worker->start();
    while (!worker->isFinished())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker->wait();
    delete worker;
    EXPECT_EQ(seenByWorker, QStringLiteral("MEHMET"));

    // However long the names, the window still fits a narrow (1152-pixel) screen.
    w.session().record().setCariAdi(QString(300, QLatin1Char('X')));
    w.session().record().setSaticiMail(QString(300, QLatin1Char('y')));
    w.AnaBilgiAl();
    ui.musteritus->show();
    EXPECT_LE(w.minimumSizeHint().width(), 1152);
    EXPECT_EQ(ui.cariadilbl->toolTip(), w.session().record().CariAdi());
}

// Names come from the server as they were typed there; markup in them is shown as text, in the
// labels and in their hints, and nothing is loaded from the disk.
TEST(MainWindow, HeaderLabelsAndHintsShowMarkupAsText)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    for (const QString &text : test::hostileTexts()) {
        w.session().record().setADI(text);
        w.session().record().setCariAdi(text);
        w.session().record().setSaticiAdi(text);
        w.session().record().setSaticiTelefon(text);
        w.session().record().setSaticiMail(text);
        w.AnaBilgiAl();
        EXPECT_EQ(ui.cariadilbl->text(), text);
        EXPECT_EQ(ui.saticilbl->text(),
                  text + QStringLiteral(" Telefonu: ") + text + QStringLiteral(" email: ") + text);
        for (QLabel *value : {ui.kullanicilbl, ui.cariadilbl, ui.saticilbl}) {
            // Each label shows plain text, and its tooltip is parsed the way it would be
            // displayed: as HTML if it looks like rich text. Either way it must read back exactly
            // as the label text, so any markup in a tooltip must arrive escaped.
            EXPECT_EQ(value->textFormat(), Qt::PlainText);
            // What the hint shows, read back as a reader sees it.
            const QString tip = value->toolTip();
            QTextDocument shown;
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            EXPECT_EQ(shown.toPlainText(), value->text()) << tip.toStdString();
        }
    }

    // A pasted part code that several products share names itself in the choice dialog.
    QuickOrderWindow &quick = w.openQuickOrder();
    for (const QString &text : test::hostileTexts()) {
        QuickOrderItem item;
        item.line.code = text;
        item.state = QuickOrderState::Ambiguous;
        // Two matches with identical hostile fields make the item ambiguous, so secimSor has to
        // ask which one is meant.
        for (int stokno : {11, 12}) {
            QuickOrderProduct p;
            p.stokno = stokno;
            p.finishkod = p.adi = p.marka = text;
            item.matches << p;
        }
        QLabel *soru = nullptr;
        QString soruText;
        // secimSor blocks in a modal loop, so a 10 ms timer polls for the dialog; it stops at the
        // first one it finds, reads the soru label and closes the dialog, which makes secimSor
        // return -1.
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            look.stop();
            soru = dialog->findChild<QLabel *>(QStringLiteral("soru"));
            if (soru) {
                EXPECT_EQ(soru->textFormat(), Qt::PlainText);
                soruText = soru->text();
            }
            dialog->close();
        });
        look.start();
        EXPECT_EQ(quick.secimSor(item), -1);
        ASSERT_NE(soru, nullptr);
        // The question must begin with the pasted code in double quotes, shown as plain text.
        EXPECT_TRUE(soruText.startsWith(QLatin1Char('"') + text + QLatin1Char('"'))) << soruText.toStdString();
    }
}

// The representative line is long ("… Telefonu: … email: …"): at 1366 pixels it ends in "…" before
// the banner, the whole line in its hint, and it is worked out again when the window widens.
TEST(MainWindow, LongHeaderLinesEndInAnEllipsisBeforeTheBanner)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
    w.session().record().setADI(QStringLiteral("TEMSILCI1"));
    w.session().record().setCariAdi(QStringLiteral("ÇELİK OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LİMİTED ŞİRKETİ"));
    w.session().record().setSaticiAdi(QStringLiteral("Elif Demir"));
    w.session().record().setSaticiTelefon(QStringLiteral("0532 000 00 00"));
    w.session().record().setSaticiMail(QStringLiteral("elif.demir@velkorotomotiv.example.test"));
    w.AnaBilgiAl();
    QApplication::processEvents();

    const QString whole = ui.saticilbl->text();
    auto *line = qobject_cast<ElidedLabel *>(ui.saticilbl);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isElided());
    // At 1366 pixels the line must be elided, with its shown text ending in U+2026 while text()
    // and the tooltip keep the whole line.
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->shownText().toStdString();
    EXPECT_EQ(line->toolTip(), whole);
    for (QLabel *value : {ui.kullanicilbl, ui.cariadilbl, ui.saticilbl}) {
        // Each label's rectangle is mapped into Panel1's coordinates, and its right edge must lie
        // left of GifResim1's left edge.
        const QRect inHeader(value->mapTo(ui.Panel1, QPoint(0, 0)), value->size());
        EXPECT_LT(inHeader.right(), ui.GifResim1->geometry().left()) << value->objectName().toStdString();
    }
    // With VELKOR_SNAPSHOT_DIR set, the window is written there for a person to look at.
    if (const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QStringLiteral("mainwindow-header-1366.png")));

    // At 2600 pixels the elision is worked out again and the whole line is shown.
    w.resize(2600, 768);
    QApplication::processEvents();
    EXPECT_FALSE(line->isElided());
    EXPECT_EQ(line->shownText(), whole);
}

// "Temizle" empties the search box and puts the cursor back in it, unless a search runs.
TEST(MainWindow, ClearButtonEmptiesTheSearchBox)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.show();
    QApplication::processEvents();
    ui.araedit->setText(QStringLiteral("FREN BALATASI"));
    ui.comdepartman->setFocus();
    // SpeedButton1 is the clear button: the box is emptied and focus returns to it from
    // comdepartman.
    ui.SpeedButton1->click();
    EXPECT_EQ(ui.araedit->text(), QString());
    EXPECT_EQ(w.focusWidget(), ui.araedit);

    ui.araedit->setText(QStringLiteral("FİLTRE"));
    // A disabled search box stands for a running search; the click must then leave the text alone.
    ui.araedit->setEnabled(false); // a search is running
    ui.SpeedButton1->click();
    EXPECT_EQ(ui.araedit->text(), QStringLiteral("FİLTRE"));
}

// The customer choice reads the same opened from the main window ("Başka Cari Seç") as at the
// login, where it has no parent: regular text, the search field in its large font.
TEST(MainWindow, DialogsOpenedOnTheWindowDoNotTakeItsBoldFont)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.show();
    QApplication::processEvents();
    struct Seen
    {
        int buttonWeight, fieldWeight, fieldPixels;
    };
    // Opens a Tseccari with the given parent and reads its button and field fonts; if either
    // control is missing it returns a zeroed Seen, so the comparisons fail instead of
    // dereferencing null.
    auto open = [&w](QWidget *parent) {
        Tseccari choice(w.session().bagc, w.session().record(), parent);
        choice.show();
        QApplication::processEvents();
        const auto *button = choice.findChild<QPushButton *>(QStringLiteral("Button1"));
        const auto *field = choice.findChild<QLineEdit *>(QStringLiteral("NEdit1"));
        EXPECT_TRUE(button && field);
        return button && field ? Seen{button->font().weight(), field->font().weight(), field->font().pixelSize()}
                               : Seen{};
    };
    const Seen atLogin = open(nullptr);
    const Seen fromWindow = open(&w);
    EXPECT_EQ(atLogin.buttonWeight, QFont::Normal);
    EXPECT_EQ(fromWindow.buttonWeight, atLogin.buttonWeight);
    EXPECT_EQ(fromWindow.fieldWeight, atLogin.fieldWeight);
    // Both the parented and the unparented dialog must use a 20-pixel search field, so the
    // window's fonts are not passed down to the dialog.
    EXPECT_EQ(fromWindow.fieldPixels, 20);
    EXPECT_EQ(atLogin.fieldPixels, 20);
    // The window's own controls keep theirs.
    EXPECT_TRUE(ui.kullanicilbl->font().bold());
    EXPECT_TRUE(ui.SpeedButton1->font().bold());
}

// The exit question and what each answer does.
TEST(MainWindow, ClosingAsksAndOnlyYesEndsTheProcess)
{
    const struct
    {
        int answer;
        bool exits;
    } cases[] = {{Msg::ResultYes, true}, {Msg::ResultNo, false}, {Msg::ResultCancel, false}, {Msg::ResultNone, false}};
    for (const auto &c : cases) {
        RecordingServices rec;
        rec.answers = {c.answer};
        TForm1 w;
        const test::MainWindowParts ui(w);
        w.show();
        ui.araedit->setText(QStringLiteral("FREN"));
        // The search text and the second tab are set up so that a refused close can be shown to
        // leave this state unchanged.
        ui.sPageControl1->setCurrentIndex(1);
        QApplication::processEvents();

        ui.G1->trigger(); // "Çıkış"
        QApplication::processEvents();

        // Exactly one question per close attempt, with Yes and No buttons and Yes focused.
        ASSERT_EQ(rec.messages.size(), 1) << c.answer;
        EXPECT_EQ(rec.messages[0].text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        EXPECT_EQ(rec.messages[0].type, int(Msg::Question));
        EXPECT_EQ(rec.messages[0].buttons, Msg::set(Msg::Yes) | Msg::set(Msg::No));
        EXPECT_EQ(rec.messages[0].focused, int(Msg::Yes));
        EXPECT_EQ(rec.exitCodes, c.exits ? QList<int>{0} : QList<int>{}) << c.answer;
        // The close itself is refused in every case: the process ends through the exit, and a
        // refusal leaves the window as it was.
        EXPECT_TRUE(w.isVisible()) << c.answer;
        EXPECT_EQ(ui.araedit->text(), QStringLiteral("FREN"));
        EXPECT_EQ(ui.sPageControl1->currentIndex(), 1);
    }
}

TEST(MainWindow, ClosingTheWindowDirectlyAsksToo)
{
    RecordingServices rec;
    rec.answers = {Msg::ResultNo};
    TForm1 w;
    w.show();
    // close() returns false because the close is refused; with No as the answer, no exit code is
    // recorded either.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.exitCodes.isEmpty());
    EXPECT_TRUE(w.isVisible());
}
