#include "ui/counttabwidget.h"

namespace velkor {

CountTabWidget::CountTabWidget(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new CountTabBar(this))
{
    setTabBar(m_bar);
    // A style sheet's background fills the whole widget: the strip beside the tabs and behind
    // their rounded top corners, which would otherwise show the window's colour.
    setAttribute(Qt::WA_StyledBackground, true);
}

void CountTabWidget::setTabCaption(int index, const QString &caption)
{
    m_bar->setTabCaption(index, caption);
}

bool CountTabWidget::setTabCaption(QWidget *page, const QString &caption)
{
    const int i = indexOf(page);
    if (i < 0)
        return false;
    setTabCaption(i, caption);
    return true;
}

void CountTabWidget::setPageVisible(QWidget *page, bool visible)
{
    const int i = indexOf(page);
    if (i >= 0)
        setTabVisible(i, visible);
}

bool CountTabWidget::isPageVisible(QWidget *page) const
{
    const int i = indexOf(page);
    return i >= 0 && isTabVisible(i);
}

} // namespace velkor
