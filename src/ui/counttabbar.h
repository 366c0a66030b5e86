#pragma once
// A tab bar whose captions follow the count convention of tabcaption.h: each tab shows its
// icon, its title centred and word-wrapped, and "(N)" in the top-right corner when the count is
// above zero. Tabs are a fixed 120 × 50 pixels. Tabs on the left or right side show the rotated
// title only.
//
// The tab's text (QTabBar::tabText) keeps the caption as written, e.g. "12=Yeni Stoklar".

#include "ui/tabcaption.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QTabBar>

namespace velkor {

class CountTabBar : public QTabBar
{
    Q_OBJECT
public:
    static constexpr int kTabWidth = 120;
    static constexpr int kTabHeight = 50;
    static QColor countColor() { return QColor(30, 180, 223); }

    explicit CountTabBar(QWidget *parent = nullptr);

    void setTabCaption(int index, const QString &caption);
    QString tabTitle(int index) const;
    int tabCount(int index) const;

    // The rectangles the drawing uses for a tab (exposed so the layout can be checked). The count
    // sits in the tab's top-right corner; the title is laid out in the room the count leaves free
    // (beside or below it when the centred title would run under it) and keeps a few pixels from
    // the tab's sides.
    QRect titleRect(int index) const;
    QRect countRect(int index) const;
    // The font a horizontal tab's title is drawn in: the bar's, smaller when the title would not
    // fit its room otherwise.
    QFont titleFont(int index) const;
    // The count's font: the bar's, bold and a little smaller.
    QFont countFont() const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct TitleLayout
    {
        QRect rect;
        QFont font;
    };
    bool isVertical() const;
    // The title's whole room when the tab has no count.
    QRect titleArea(int index) const;
    TitleLayout titleLayout(int index) const;
};

} // namespace velkor
