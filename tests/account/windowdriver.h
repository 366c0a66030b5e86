#pragma once
// Small steps that drive the customer choice window the way a person would.

#include "account/customerchoice.h"
#include "common/localtable.h"
#include "ui/gridview.h"

#include "tests/support/eventloop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace velkor::test {

// Waits until the window's server work has ended.
inline bool waitIdle(const Tseccari &w, int timeoutMs = 15000)
{
    return spinUntil([&] { return !w.isBusy(); }, timeoutMs);
}

inline void pressKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types `text` into the search field one character at a time.
inline void typeText(QLineEdit *edit, const QString &text)
{
    for (QChar c : text)
        pressKey(edit, 0, QString(c));
}

// One column of the listed customers, in grid order.
inline QStringList listed(const Tseccari &w, const char *field)
{
    QStringList out;
    const LocalTable &t = w.CARILER();
    const int column = t.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < t.rowCount(); ++r)
        out << (column < 0 ? QString() : t.textValue(r, column));
    return out;
}

} // namespace velkor::test
