#pragma once
// A whole-number quantity box: right-aligned, 1 .. 999999 unless told otherwise, no group
// separators, the value selected when the box takes the focus so typing replaces it.

#include <QSpinBox>

namespace velkor {

class QuantitySpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit QuantitySpinBox(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace velkor
