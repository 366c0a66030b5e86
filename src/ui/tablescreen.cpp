/*
 * Builds a page around a GridHost, lays its grid out with 4-pixel margins, and forwards the host's
 * tableShown and shown signals to the virtual hooks that derived screens override. After each
 * tableShown hook it emits a caption built from the current table's row count and the title.
 */
#include "ui/tablescreen.h"

#include "common/localtable.h"
#include "ui/gridview.h"
#include "ui/tabcaption.h"

#include <QScreen>
#include <QVBoxLayout>

namespace velkor {

TableScreen::TableScreen(const QString &pageName, const QString &tableName, const QString &gridName,
                         const GridColumns &columns, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_host(new GridHost(tableName, gridName, columns, this))
    , m_title(title)
{
    setObjectName(pageName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_host->grid());
    // Screens watch their grid's resizes (eventFilter).
    m_host->grid()->installEventFilter(this);
    connect(m_host, &GridHost::tableShown, this, [this] {
        // The hook runs first, so a derived screen has finished its work on the table before
        // listeners hear the count.
        tableShown();
        if (!m_title.isEmpty())
            emit captionChanged(tabCaption(table().rowCount(), m_title));
    });
    connect(m_host, &GridHost::shown, this, [this] { shown(); });
}

TableScreen::~TableScreen()
{
    // The grid goes before the table it shows.
    delete m_host;
}

bool TableScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Filters nothing itself; returning the base result lets every grid event through.
    return QWidget::eventFilter(watched, event);
}

int TableScreen::screenWidth() const
{
    // A test width above 0 wins; setScreenWidth(0) goes back to the real screen's width.
    if (m_screenWidth > 0)
        return m_screenWidth;
    const QScreen *s = screen();
    return s ? s->geometry().width() : 0;
}

} // namespace velkor
