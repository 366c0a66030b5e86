#pragma once
// A whole-number quantity box: right-aligned, 1 .. 999999 unless told otherwise, no group
// separators, the value selected when the box takes the focus so typing replaces it.
//
// Text that is no quantity in range (empty, or 0 below a minimum of 1) stays as typed when the
// focus leaves the box: a spin box would put its last valid value back, and a dialog would then
// send a quantity nobody typed. Readers take typedValue() and say what is wrong.

#include <QSpinBox>

#include <optional>

namespace velkor {

class QuantitySpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit QuantitySpinBox(QWidget *parent = nullptr);

    // The whole number the text stands for as typed, in range or not; nothing when the text is
    // empty or no whole number.
    std::optional<int> typedValue() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace velkor
