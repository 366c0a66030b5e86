#pragma once
// The narrow strip left of a grid's rows that marks the focused row with a small arrow.

#include <QHeaderView>

namespace velkor {

class RowIndicator : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kWidth = 14;
    explicit RowIndicator(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace velkor
