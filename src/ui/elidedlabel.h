#pragma once
// A one-line label that shows as much of its text as fits its width and ends a cut text with
// "…". text() stays the whole text; the cut is worked out again from the width at every paint,
// so it follows every resize. Give the whole text as the tool tip where the reader may need it.
//
//     auto *who = new ElidedLabel(parent);
//     who->setText(longName);
//     who->setToolTip(longName);

#include <QLabel>

namespace velkor {

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as it shows at the current width: the whole text, or its start ending in "…".
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};

} // namespace velkor
