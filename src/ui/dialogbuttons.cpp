/*
 * Builds a horizontal row of push buttons parented to the dialog, writing each new button back
 * through the caller's reference.
 */
#include "ui/dialogbuttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velkor {

QHBoxLayout *dialogButtonRow(QWidget *parent, std::initializer_list<DialogButton> left,
                             std::initializer_list<DialogButton> right, QSize minimum)
{
    auto *row = new QHBoxLayout;
    auto add = [&](const DialogButton &b) {
        b.button = new QPushButton(QString::fromUtf8(b.text), parent);
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setAutoDefault(false); // Enter belongs to the fields
        b.button->setMinimumSize(minimum);
        row->addWidget(b.button);
    };
    for (const DialogButton &b : left)
        add(b);
    // The stretch takes the spare width, pushing the right group to the row's right edge; an empty
    // list leaves that side bare.
    row->addStretch(1);
    for (const DialogButton &b : right)
        add(b);
    return row;
}

} // namespace velkor
