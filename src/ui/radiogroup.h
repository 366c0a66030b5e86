#pragma once
// A titled group of radio buttons, one per item, each item carrying a whole number (an id from
// the server). At most one item is chosen; none is chosen until the program or the user picks
// one. Items are added and cleared by the program.

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace velkor {

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, QWidget *parent = nullptr);

    void clear();
    void addItem(const QString &text, int value);
    int count() const { return int(m_items.size()); }
    QString itemText(int index) const;
    int itemValue(int index) const;

    // The chosen item, -1 when none is.
    int itemIndex() const;
    // Chooses `index`; -1 (or an index out of range) chooses none. Emits no itemClicked.
    void setItemIndex(int index);
    QRadioButton *button(int index) const;

signals:
    // The user clicked an item (also when it was chosen already).
    void itemClicked(int index);

private:
    QButtonGroup *m_group;
    QVBoxLayout *m_layout;
    QList<QRadioButton *> m_items;
    QList<int> m_values;
};

} // namespace velkor
