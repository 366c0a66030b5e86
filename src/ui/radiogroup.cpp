/*
 * Keeps two parallel lists, m_items and m_values, whose positions are the item indexes. Every
 * lookup is checked against count() and falls back to an empty text, 0, nullptr or -1. The buttons
 * are children of the box, belong to one exclusive QButtonGroup that keeps the choice single, and
 * sit in the layout above a trailing stretch.
 */
#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkor {

RadioGroup::RadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(2);
    // The stretch stays the last layout entry so the items pack at the top; addItem inserts each
    // button before it.
    m_layout->addStretch(1);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *b) {
        // The clicked button's position in m_items is the item index; a button not in the list
        // emits nothing.
        const int index = int(m_items.indexOf(static_cast<QRadioButton *>(b)));
        if (index >= 0)
            emit itemClicked(index);
    });
}

void RadioGroup::clear()
{
    for (QRadioButton *b : std::as_const(m_items)) {
        m_group->removeButton(b);
        // Each button leaves the group and is deleted, then both lists are emptied together so the
        // indexes restart at 0.
        delete b;
    }
    m_items.clear();
    m_values.clear();
}

void RadioGroup::addItem(const QString &text, int value)
{
    auto *b = new QRadioButton(text, this);
    // Object names follow the index: the first item after a clear is item0, the next item1.
    b->setObjectName(QStringLiteral("item%1").arg(m_items.size()));
    m_group->addButton(b);
    // count() - 1 is the stretch's position. With two items already there (layout count 3), the
    // new button goes in at 2, just above the stretch.
    m_layout->insertWidget(m_layout->count() - 1, b);
    m_items.append(b);
    m_values.append(value);
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index)->text() : QString();
}

int RadioGroup::itemValue(int index) const
{
    // An out-of-range index gives 0, which cannot be told apart from an item whose value is 0.
    return index >= 0 && index < count() ? m_values.at(index) : 0;
}

int RadioGroup::itemIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (m_items.at(i)->isChecked())
            return i;
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_items.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it to choose none.
    m_group->setExclusive(false);
    for (QRadioButton *b : std::as_const(m_items))
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

} // namespace velkor
