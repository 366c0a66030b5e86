/*
 * Tests MessageDialog and showMessageDialog, followed by the WidgetServices helpers for messages
 * from worker threads, system opening of addresses and files, setup programs and file-dialog
 * filters. A modal dialog blocks inside showMessageDialog, so whenDialogShown is armed beforehand:
 * a polling timer finds the dialog from within its event loop, checks it and ends it by a click or
 * a key. Tests that show dialogs install a recording or empty message sound player and reset it to
 * nullptr afterwards. The services test also swaps the global Services and puts the previous one
 * back.
 */
#include "common/messages.h"
#include "common/systemopen.h"
#include "ui/applicationtitle.h"
#include "ui/messagebox.h"
#include "ui/widgetservices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace velkor {
namespace {

// Runs `act` on the message dialog as soon as it is up (modal), from inside its event loop.
void whenDialogShown(std::function<void(MessageDialog *)> act)
{
    // The timer has no parent. It deletes itself through deleteLater once it has found a dialog,
    // and until then it polls every 5 ms.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // This is null when no modal widget is up or the modal widget is not a MessageDialog; the
        // poll then waits for the next tick.
        auto *dialog = qobject_cast<MessageDialog *>(QApplication::activeModalWidget());
        // A dialog can be the active modal widget before it is visible, so checks wait until it is
        // shown.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopping before act runs means no further timeout can reach the dialog, even if act
        // spins the event loop while it clicks.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

// Sorting by each button's global x position gives the order a user sees, whatever order buttons()
// returns them in.
QStringList buttonTextsLeftToRight(MessageDialog *dialog)
{
    // Each test case names the dialog type and its button set (bits built with Msg::set) together
    // with the button to focus and the one to press. It also gives the expected caption, the
    // button texts from left to right and the result.
    QList<QAbstractButton *> buttons = dialog->buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList texts;
    for (QAbstractButton *b : buttons)
        texts << b->text();
    return texts;
}

TEST(MessageDialog, CaptionButtonsFocusAndResultFollowTheArguments)
{
    using namespace Msg;
    struct Case
    {
        int type;
        int buttons;
        Button focused;
        Button press;
        const char *caption;
        QStringList texts;
        int result;
    } cases[] = {
        {Warning, set(Ok), Ok, Ok, "Uyarı", {QStringLiteral("Tamam")}, ResultOk},
        {Error, set(Ok), Ok, Ok, "Hata", {QStringLiteral("Tamam")}, ResultOk},
        {Information, set(Ok), Ok, Ok, "Bilgi", {QStringLiteral("Tamam")}, ResultOk},
        {Question, set(Yes) | set(No), Yes, Yes, "Soru", {QStringLiteral("Evet"), QStringLiteral("Hayır")}, ResultYes},
        {Question, set(Yes) | set(No), No, No, "Soru", {QStringLiteral("Evet"), QStringLiteral("Hayır")}, ResultNo},
        {Warning,
         set(Ok) | set(Cancel),
         Cancel,
         Cancel,
         "Uyarı",
         {QStringLiteral("Tamam"), QStringLiteral("Vazgeç")},
         ResultCancel},
        {Error,
         set(Abort) | set(Retry) | set(Ignore),
         Retry,
         Abort,
         "Hata",
         {QStringLiteral("İptal"), QStringLiteral("Tekrar"), QStringLiteral("Atla")},
         ResultAbort},
        {Error,
         set(Abort) | set(Retry) | set(Ignore),
         Retry,
         Ignore,
         "Hata",
         {QStringLiteral("İptal"), QStringLiteral("Tekrar"), QStringLiteral("Atla")},
         ResultIgnore},
        {Question,
         set(Yes) | set(No) | set(NoToAll) | set(YesToAll) | set(Help),
         YesToAll,
         YesToAll,
         "Soru",
         {QStringLiteral("Evet"), QStringLiteral("Hayır"), QStringLiteral("Tümüne Hayır"),
          QStringLiteral("Tümüne Evet"), QStringLiteral("Yardım")},
         ResultYesToAll},
        {Question,
         set(Yes) | set(No) | set(NoToAll) | set(YesToAll),
         NoToAll,
         NoToAll,
         "Soru",
         {QStringLiteral("Evet"), QStringLiteral("Hayır"), QStringLiteral("Tümüne Hayır"),
          QStringLiteral("Tümüne Evet")},
         ResultNoToAll},
        {Warning,
         set(Retry) | set(Cancel),
         Retry,
         Retry,
         "Uyarı",
         {QStringLiteral("Vazgeç"), QStringLiteral("Tekrar")},
         ResultRetry},
    };
    // The player records the type of each dialog shown, so the test can check afterwards that
    // every dialog played a sound for its own type, in order.
    QList<int> sounds;
    setMessageSoundPlayer([&](int type) { sounds << type; });
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n++);
        bool checked = false;
        // checked proves that the lambda ran, and therefore that the dialog appeared, before
        // showMessageDialog returned.
        whenDialogShown([&](MessageDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dialog->text(), QStringLiteral("Kayıt silinsin mi?"));
            EXPECT_EQ(buttonTextsLeftToRight(dialog), c.texts);
            EXPECT_EQ(dialog->focusWidget(), dialog->buttonFor(c.focused));
            EXPECT_EQ(dialog->font().pointSize(), 15);
            checked = true;
            dialog->buttonFor(c.press)->click();
        });
        // The click on c.press inside the lambda closes the dialog, and that button decides the
        // returned result.
        EXPECT_EQ(showMessageDialog(QStringLiteral("Kayıt silinsin mi?"), c.type, c.buttons, c.focused), c.result);
        EXPECT_TRUE(checked);
    }
    setMessageSoundPlayer(nullptr);
    // There is one sound per case, with the same type, in case order.
    ASSERT_EQ(sounds.size(), int(std::size(cases)));
    for (int i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i], cases[i].type);
}

// A type without a caption of its own shows the application's title.
TEST(MessageDialog, OtherTypesShowTheApplicationTitle)
{
    // Type 7 has no caption of its own, so the dialog takes the title that was set here.
    setApplicationTitle(QStringLiteral("Velkor Otomotiv B2B"));
    MessageDialog custom(QStringLiteral("?"), 7, Msg::set(Msg::Ok), Msg::Ok);
    EXPECT_EQ(custom.windowTitle(), QStringLiteral("Velkor Otomotiv B2B"));
    // With the application title cleared, the caption falls back to the Qt application name.
    setApplicationTitle(QString());
    MessageDialog untitled(QStringLiteral("?"), 7, Msg::set(Msg::Ok), Msg::Ok);
    EXPECT_EQ(untitled.windowTitle(), QCoreApplication::applicationName());
}

TEST(MessageDialog, ForeignFocusOrNoButtonsStillGiveAUsableDialog)
{
    // Cancel is asked to take focus but is not in the button set. Focus goes to Yes, and no Cancel
    // button is added, which leaves two buttons.
    MessageDialog strayFocus(QStringLiteral("?"), Msg::Question, Msg::set(Msg::Yes) | Msg::set(Msg::No), Msg::Cancel);
    strayFocus.show();
    EXPECT_EQ(strayFocus.focusWidget(), strayFocus.buttonFor(Msg::Yes));
    EXPECT_EQ(strayFocus.buttons().size(), 2);
    strayFocus.close();

    // An empty button set still gives a single Ok button, and type 7 gets no icon.
    MessageDialog noButtons(QStringLiteral("?"), 7, 0, Msg::Yes);
    EXPECT_EQ(noButtons.buttons().size(), 1);
    EXPECT_EQ(noButtons.buttonFor(Msg::Ok)->text(), QStringLiteral("Tamam"));
    EXPECT_EQ(noButtons.icon(), QMessageBox::NoIcon);
}

// Escape resolves to Cancel when that button exists, otherwise No, otherwise Ok, as the three
// cases show in that order.
TEST(MessageDialog, EscapeAnswersCancelElseNoElseOk)
{
    using namespace Msg;
    struct Case
    {
        int buttons;
        Button focused;
        int result;
    } cases[] = {
        {set(Yes) | set(No) | set(Cancel), Yes, ResultCancel},
        {set(Yes) | set(No), Yes, ResultNo},
        {set(Ok), Ok, ResultOk},
    };
    setMessageSoundPlayer([](int) {});
    for (const Case &c : cases) {
        whenDialogShown([](MessageDialog *dialog) {
            // The key press is sent straight to the dialog from inside its own event loop, just as
            // a user pressing Escape would reach it.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &esc);
        });
        EXPECT_EQ(showMessageDialog(QStringLiteral("?"), Question, c.buttons, c.focused), c.result);
    }
    setMessageSoundPlayer(nullptr);
}

// The text contains a bold tag, and the dialog is expected to show it literally as plain text. Its
// frame centre must lie within 4 pixels (Manhattan distance) of the centre of the primary screen's
// available area.
TEST(MessageDialog, IsCentredShowsTextAsItIsAndLooksRight)
{
    setMessageSoundPlayer([](int) {});
    QRect geometry;
    QString format;
    whenDialogShown([&](MessageDialog *dialog) {
        geometry = dialog->frameGeometry();
        format = dialog->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("rich");
        // The grabbed picture goes to the temporary directory for a person to look at; the test
        // checks nothing in it.
        const QString out = QDir::temp().filePath(QStringLiteral("velkor-messagebox.png"));
        dialog->grab().save(out);
        dialog->buttonFor(Msg::No)->click();
    });
    const int result = showMessageDialog(QStringLiteral("<b>Programdan</b> Çıkmak İstiyor musunuz ?"), Msg::Question,
                                         Msg::set(Msg::Yes) | Msg::set(Msg::No), Msg::Yes);
    setMessageSoundPlayer(nullptr);
    EXPECT_EQ(result, Msg::ResultNo);
    EXPECT_EQ(format, QStringLiteral("plain"));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((geometry.center() - screenCentre).manhattanLength(), 4)
        << geometry.center().x() << "," << geometry.center().y();
}

TEST(WidgetServices, MessagesFromAWorkerAreShownOnTheUiThread)
{
    WidgetServices widgets;
    // setServices returns the services it replaces, so they can be restored once the test is done.
    Services *previous = setServices(&widgets);
    setMessageSoundPlayer([](int) {});
    QThread *shownOn = nullptr;
    whenDialogShown([&](MessageDialog *dialog) {
        shownOn = QThread::currentThread();
        dialog->buttonFor(Msg::Ok)->click();
    });
    std::atomic<bool> done{false};
    // HataMesaji is called from a plain std::thread. The UI thread keeps processing events until
    // the worker sets done, so a dialog the worker requests can appear and be clicked meanwhile.
    std::thread worker([&] {
        HataMesaji(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    setMessageSoundPlayer(nullptr);
    setServices(previous);
    // The thread recorded inside the dialog's event loop must be the application's main thread.
    EXPECT_EQ(shownOn, qApp->thread());
}

// Text with a scheme keeps it, while absolute paths, Windows drive paths and bare file names all
// become file URLs.
TEST(WidgetServices, SystemOpenTellsAddressesFromFiles)
{
    struct Case
    {
        QString text;
        QString scheme;
    } cases[] = {
        {QStringLiteral("https://b2b.example/zelvankart.html?tutar=10%2C5"), QStringLiteral("https")},
        {QStringLiteral("mailto:satis@example.com"), QStringLiteral("mailto")},
        {QStringLiteral("/home/ahmet/Masaüstü/fiyat listesi.pdf"), QStringLiteral("file")},
        {QStringLiteral("C:\\Users\\ahmet\\Desktop\\fiyat.pdf"), QStringLiteral("file")},
        {QStringLiteral("rapor.pdf"), QStringLiteral("file")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(urlForSystemOpen(c.text).scheme(), c.scheme) << c.text.toStdString();
    // A space in the path survives the round trip through the URL unchanged.
    EXPECT_EQ(urlForSystemOpen(QStringLiteral("/tmp/a b.pdf")).toLocalFile(), QStringLiteral("/tmp/a b.pdf"));
    WidgetServices widgets;
    // Blank text is not opened, and an empty program name is not started.
    EXPECT_FALSE(widgets.openWithSystem(QStringLiteral("  ")));
    EXPECT_FALSE(widgets.startProgram(QString(), {}));
}

#if defined(Q_OS_LINUX)
// On Linux a saved file counts as opened only when the desktop's opener says a program took it.
TEST(WidgetServices, AFileCountsAsOpenedOnlyWhenTheOpenerEndsWell)
{
    // A fake xdg-open is written into a temporary directory placed first on PATH, so it is found
    // before any real one; the scope guard puts the old PATH back.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    const struct
    {
        const char *what;
        QByteArray script;
        bool opened;
    } cases[] = {
        {"a program took it", "#!/bin/sh\nexit 0\n", true},
        {"no program for the type", "#!/bin/sh\nexit 3\n", false},
        {"the action failed", "#!/bin/sh\nexit 4\n", false},
        {"the opener dies", "#!/bin/sh\nkill -9 $$\n", false},
        {"the opener runs the viewer itself", "#!/bin/sh\nsleep 5\n", true},
    };
    WidgetServices widgets;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(c.script);
        opener.close();
        // The owner must be able to execute the script for it to run as a program.
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(widgets.openWithSystem(QStringLiteral("/tmp/Belgeler/rapor6.pdf")), c.opened);
        // The sleeping script would run for 5 seconds, so finishing in under 4.5 shows the wait is
        // cut off and a still-running opener is taken as success.
        EXPECT_LT(clock.elapsed(), 4500) << "the wait is bounded";
    }
}
#endif

#ifndef Q_OS_WIN
// Where the system cannot check a setup program's signature, no setup program is started.
TEST(WidgetServices, SetupProgramsAreRefusedWhereNoSignatureCanBeChecked)
{
    // startSetup is given a path, arguments, a publisher name and a 64-character value. Here it is
    // expected to return a non-empty result, meaning nothing was started.
    WidgetServices widgets;
    EXPECT_FALSE(widgets
                     .startSetup(QStringLiteral("/tmp/VelkorB2BSetup.exe"), {QStringLiteral("/silent")},
                                 {QStringLiteral("Velkor Otomotiv"), {QString(64, QLatin1Char('A'))}})
                     .isEmpty());
}
#endif

} // namespace
} // namespace velkor

// Defined outside the velkor namespace, so the functions are qualified. Filters written as
// name|patterns pairs become Qt's form, name (patterns): ';' between patterns turns into a space,
// and separate filters are joined by ';;'. A trailing pipe adds nothing, Qt-form input passes
// through unchanged, and empty stays empty.
TEST(WidgetServices, DialogFiltersInEitherFormReachTheDialogInItsOwn)
{
    const struct
    {
        const char *given;
        const char *shown;
    } cases[] = {
        {"Excel|*.xls*", "Excel (*.xls*)"},
        {"Excel (*.xls*)", "Excel (*.xls*)"},
        {"Excel|*.xlsx;*.xls|CSV|*.csv", "Excel (*.xlsx *.xls);;CSV (*.csv)"},
        {"PDF|*.pdf|", "PDF (*.pdf)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(velkor::dialogFilter(QString::fromLatin1(c.given)), QString::fromLatin1(c.shown)) << c.given;
    // A given directory is kept as it is. An empty one is replaced by a non-empty directory that
    // is not the current working directory.
    EXPECT_EQ(velkor::dialogDirectory(QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    EXPECT_FALSE(velkor::dialogDirectory(QString()).isEmpty());
    EXPECT_NE(velkor::dialogDirectory(QString()), QDir::currentPath());
}
