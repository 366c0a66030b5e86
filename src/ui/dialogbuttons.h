#pragma once
// The button row of the small dialogs: buttons that leave Enter to the dialog's fields, at the left
// and at the right edge of the row with the free space between them.

#include <QSize>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace velkor {

struct DialogButton
{
    QPushButton *&button; // receives the created button
    const char *name;     // its object name
    const char *text;     // its caption (UTF-8)
};

// Creates the buttons (each at least `minimum`) and lays them out: `left` from the left edge, then
// the free space, then `right`.
QHBoxLayout *dialogButtonRow(QWidget *parent, std::initializer_list<DialogButton> left,
                             std::initializer_list<DialogButton> right, QSize minimum);

} // namespace velkor
