#pragma once
// The header of a grid: wrapped captions, a filter button at the right of each section, and a
// right-click that asks for the column chooser.

#include <QHeaderView>

namespace velkor {

class GridModel;

class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kFilterButtonWidth = 14;

    explicit GridHeader(QWidget *parent = nullptr);

    void setFilterButtons(bool on);
    bool filterButtons() const { return m_filterButtons; }
    // The filter button of a section in header coordinates; empty when buttons are off.
    QRect filterButtonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex, const QPoint &globalPos);
    void columnChooserRequested(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    // Room for the filter button beside the caption, so fitting a column never clips its caption.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool m_filterButtons = true;
};

} // namespace velkor
