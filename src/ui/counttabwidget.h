#pragma once
// A page control whose tabs follow the count-caption convention (CountTabBar).

#include "ui/counttabbar.h"

#include <QTabWidget>

namespace velkor {

class CountTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CountTabWidget(QWidget *parent = nullptr);

    CountTabBar *countTabBar() const { return m_bar; }

    // Sets a caption such as "12=Yeni Stoklar" (or a plain title).
    void setTabCaption(int index, const QString &caption);
    bool setTabCaption(QWidget *page, const QString &caption);
    QString tabTitle(int index) const { return m_bar->tabTitle(index); }
    int tabCount(int index) const { return m_bar->tabCount(index); }

    // Hides or shows a tab (the page stays owned by the widget).
    void setPageVisible(QWidget *page, bool visible);
    bool isPageVisible(QWidget *page) const;

private:
    CountTabBar *m_bar;
};

} // namespace velkor
