#pragma once
// The header of a grid: captions wrapped over the section's lines and elided on the right when
// they still do not fit (the full caption is the tooltip then), a filter button at the right of
// each section, an arrow beside the caption of the sorted column, a click that asks for sorting
// (QHeaderView::sectionClicked) and a right-click that asks for the column chooser.

#include <QHeaderView>

namespace velkor {

class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kFilterButtonWidth = 14;
    static constexpr int kSortArrowWidth = 10;
    static constexpr int kCaptionMargin = 3;

    explicit GridHeader(QWidget *parent = nullptr);

    void setFilterButtons(bool on);
    bool filterButtons() const { return m_filterButtons; }
    // The filter button of a section in header coordinates; empty when buttons are off.
    QRect filterButtonRect(int logicalIndex) const;

    // The caption's lines as the section shows them at its present width and height.
    QStringList captionLines(int logicalIndex) const;
    // The full caption when the section shows it shortened, else empty.
    QString captionToolTip(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex, const QPoint &globalPos);
    void columnChooserRequested(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    // Room for the filter button and the sort arrow beside the caption, so fitting a column
    // never clips its caption.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Caption
    {
        QStringList lines;
        bool shortened = false;
    };
    Caption layoutCaption(int logicalIndex, const QRect &rect) const;
    QRect captionRect(int logicalIndex, const QRect &rect) const;
    bool hasButton(const QRect &rect) const;
    bool isSorted(int logicalIndex) const;
    QRect sectionRect(int logicalIndex) const;

    bool m_filterButtons = true;
    bool m_buttonPressed = false; // a press on a filter button: its release is no click
};

} // namespace velkor
