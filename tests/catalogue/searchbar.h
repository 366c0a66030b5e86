/*
 * Builds a window that gives a StockListScreen its own search box, search and clear buttons,
 * department combo and busy indicator, and records every caption the screen announces and every
 * row it asks to open. The key helpers send a press and a release straight to a widget, so typed
 * text and Enter reach the same handlers a real keyboard would. waitIdle spins the event loop
 * until both the screen and its search load have finished.
 */
#pragma once
// A stock list with a search bar of its own, as the main window gives it one, and the steps that
// drive it the way a person would.

#include "catalogue/stocklist.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/busyindicator.h"

#include "tests/support/eventloop.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace velkor::test {

struct StockListWindow
{
    // Declared before the window and the screen that uses it, so it is built first and destroyed
    // last, after the window has deleted its child widgets.
    Session session;
    QWidget window;
    QLineEdit *araedit = new QLineEdit(&window);
    QToolButton *ara = new QToolButton(&window);
    QToolButton *temizle = new QToolButton(&window);
    QComboBox *departman = new QComboBox(&window);
    BusyIndicator *busy = new BusyIndicator(&window);
    StockListScreen *screen = new StockListScreen(session, &window);
    QStringList captions;
    QList<int> opened;

    StockListWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(araedit);
        layout->addWidget(screen);
        // Only the edit and the screen go into the layout; the buttons, combo and indicator are
        // children of the window without a place in it.
        screen->setSearchBar({araedit, ara, temizle, departman, busy});
        QObject::connect(screen, &TableScreen::captionChanged, screen, [this](const QString &c) { captions << c; });
        QObject::connect(screen, &StockListScreen::productRequested, screen, [this](int row) { opened << row; });
        // Link checks do not wait between attempts.
        screen->aramaYuklemesi().setLinkPause([](int) {});
    }

    bool waitIdle(int timeoutMs = 30000)
    {
        // Returns false if the screen or its search load is still busy when the timeout (30
        // seconds by default) runs out.
        return spinUntil([&] { return !screen->isBusy() && !screen->aramaYuklemesi().isLoading(); }, timeoutMs);
    }
};

inline void pressKey(QWidget *target, int key, const QString &text = {})
{
    // A key code of 0 with text makes the event carry only the typed character, as typeText needs.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void typeText(QLineEdit *edit, const QString &text)
{
    // One press and release per character, so the edit sees the text arrive key by key.
    for (QChar c : text)
        pressKey(edit, 0, QString(c));
}

inline void pressEnter(QLineEdit *edit)
{
    pressKey(edit, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace velkor::test
