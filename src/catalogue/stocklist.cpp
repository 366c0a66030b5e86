#include "catalogue/stocklist.h"

#include "catalogue/pricesummary.h"
#include "catalogue/searchtext.h"
#include "catalogue/stocklistcolumns.h"
#include "common/linkcheck.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/busyindicator.h"
#include "ui/gridproxymodel.h"
#include "ui/gridtablemodel.h"
#include "ui/gridview.h"
#include "ui/weightedlayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <stdexcept>
#include <utility>

namespace velkor {
namespace {

const QString kBaslik = QStringLiteral("Stok Listesi");

// The price columns that stand on a wide window; the summary takes their place on a narrow one.
const char *const kFiyatKolonlari[] = {"cxGrid1DBTableView1KDVDAHIL", "cxGrid1DBTableView1NETFIYAT",
                                       "cxGrid1DBTableView1KAMPFIYAT", "cxGrid1DBTableView1LISTEFIYAT1"};

} // namespace

StockListScreen::StockListScreen(Session &session, QWidget *parent)
    : TableScreen(QStringLiteral("sstoklistesi"), QStringLiteral("stok"), QStringLiteral("cxGrid1"),
                  StokListesiKolonlari(), kBaslik, parent)
    , m_session(session)
{
    // The search reports its own failures after the list has been emptied.
    host().loader().setLinkFailure(LinkFailure::Silent);
    // StokGridDuzenle lays the grid out.

    GridView *g = grid();
    g->setRowIndicator(true);
    g->setFilterButtons(true);
    g->setFooterItems({{QStringLiteral("cxGrid1DBTableView1OEM1"), FooterItem::Count}});
    g->setCustomDraw(QLatin1String(kFiyatBilgisiKolonu),
                     [this](QPainter *painter, const QStyleOptionViewItem &option, int tableRow) {
                         const QString text =
                             fiyatBilgisiMetni(fiyatBilgisiOku(table(), tableRow), grid()->gridModel()->locale());
                         const bool selected = option.state.testFlag(QStyle::State_Selected);
                         fiyatBilgisiCiz(*painter, option.rect, text, fiyatBilgisiZemini(selected, tableRow));
                         return true;
                     });
    connect(g, &GridView::rowDoubleClicked, this, [this] { cxGrid1DBTableView1DblClick(); });
    // A column the user shows or hides takes its share of the width at once.
    connect(g, &GridView::columnShownChanged, this, [this] {
        if (!isBusy())
            StokGridDuzenle();
    });

    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));
    S2 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    S2->setObjectName(QStringLiteral("S2"));
    N5 = popstok->addSeparator();
    N5->setObjectName(QStringLiteral("N5"));
    B1 = popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    B1->setObjectName(QStringLiteral("B1"));
    N9 = popstok->addSeparator();
    N9->setObjectName(QStringLiteral("N9"));
    S3 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    S3->setObjectName(QStringLiteral("S3"));
    connect(S2, &QAction::triggered, this, &StockListScreen::S2Click);
    connect(B1, &QAction::triggered, this, &StockListScreen::B1Click);
    connect(S3, &QAction::triggered, this, &StockListScreen::S3Click);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popstok->popup(grid()->viewport()->mapToGlobal(pos)); });

    StokGridDuzenle();
}

StockListScreen::~StockListScreen() = default;

void StockListScreen::setSearchBar(const StokAramaCubugu &bar)
{
    m_bar = bar;
    setBusyIndicator(bar.gifstokara);
    if (bar.araedit) {
        bar.araedit->installEventFilter(this);
        // Escape stops a running search (the box itself is disabled meanwhile, so the key is the
        // window's); at rest the key is left to whoever else wants it.
        delete m_stopKey;
        m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), bar.araedit->window());
        m_stopKey->setContext(Qt::WindowShortcut);
        m_stopKey->setEnabled(isBusy());
        connect(m_stopKey, &QShortcut::activated, this, &StockListScreen::stopSearch);
        // Pasted text passes the same table as typed text.
        connect(bar.araedit, &QLineEdit::textEdited, this, [this](const QString &text) {
            const QString shown = AramaMetni(text);
            if (shown != text) {
                const int cursor = m_bar.araedit->cursorPosition();
                m_bar.araedit->setText(shown);
                m_bar.araedit->setCursorPosition(cursor);
            }
        });
    }
    if (bar.SpeedButton2)
        connect(bar.SpeedButton2, &QAbstractButton::clicked, this, &StockListScreen::SpeedButton2Click);
    if (bar.SpeedButton1)
        connect(bar.SpeedButton1, &QAbstractButton::clicked, this, &StockListScreen::SpeedButton1Click);
    // Only a choice of the user searches; filling the list by program does not.
    if (bar.comdepartman)
        connect(bar.comdepartman, &QComboBox::activated, this, &StockListScreen::comdepartmanChange);
}

bool StockListScreen::isBusy() const
{
    return m_bar.araedit && !m_bar.araedit->isEnabled();
}

bool StockListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::Resize && !isBusy())
        StokGridDuzenle();
    if (m_bar.araedit && watched == m_bar.araedit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QChar enter(u'\r');
            araeditKeyPress(enter);
            return true;
        }
        if (plain && key->text().size() == 1 && key->text().at(0).isPrint()) {
            QChar c = key->text().at(0);
            araeditKeyPress(c);
            m_bar.araedit->insert(AramaMetni(QString(c)));
            return true;
        }
    }
    return TableScreen::eventFilter(watched, event);
}

void StockListScreen::araeditKeyPress(QChar &key)
{
    key = AramaKarakteriCevir(key);
    if (key == u'\r')
        aramaBaslat();
}

void StockListScreen::SpeedButton2Click()
{
    if (m_bar.araedit && m_bar.araedit->isEnabled()) {
        QChar enter(u'\r');
        araeditKeyPress(enter);
    }
}

void StockListScreen::SpeedButton1Click()
{
    if (isBusy())
        return;
    if (table().isOpen()) {
        clearRows();
        emit captionChanged(kBaslik);
    }
    emit pageRequested();
    grid()->clearFilter();
    if (m_bar.araedit) {
        m_bar.araedit->clear();
        m_bar.araedit->selectAll();
        m_bar.araedit->setFocus();
    }
}

void StockListScreen::comdepartmanChange()
{
    if (!m_bar.comdepartman || !m_bar.araedit || isBusy())
        return;
    m_bar.araedit->setText(m_bar.comdepartman->currentText());
    SpeedButton2Click();
}

void StockListScreen::aramaBaslat()
{
    if (!m_bar.araedit || isBusy())
        return;
    emit pageRequested();
    // What the worker needs is taken here: the box may change while the search runs.
    const QString kod = m_bar.araedit->text();
    m_bar.araedit->setEnabled(false);
    GridView *g = grid();
    g->detach();
    g->beginUpdate();
    g->clearFilter();
    const int carino = m_session.record().CARINO();
    // Prices and discounts of a customer the session no longer acts for are never shown (nor then
    // taken into the basket of the new one).
    auto current = [this, carino] { return carino == m_session.record().CARINO(); };
    host().load(
        m_session.bagc,
        [kod, bilgi = m_session.copy()](TServerMethods1Client &c, LocalTable &stok) {
            c.StokAraGetirTolvek(kod, KopyaOlustur(bilgi), stok);
            if (!stok.hasField(QStringLiteral("IND1")))
                throw std::runtime_error("stock search result without IND1");
        },
        // The grid takes the result (and "N=Stok Listesi" is announced) before the search ends.
        [current](LocalTable &) { return current(); },
        [this, current](const LoadOutcome &outcome) {
            if (!current())
                aramaBitti(SearchEnd::Dropped);
            else if (outcome.cancelled)
                aramaBitti(SearchEnd::Stopped);
            else
                aramaBitti(outcome.delivered ? SearchEnd::Shown : SearchEnd::Failed);
        });
    if (m_stopKey)
        m_stopKey->setEnabled(true);
}

void StockListScreen::stopSearch()
{
    if (isBusy())
        host().loader().cancel(); // its end arrives as a stopped search
}

void StockListScreen::aramaBitti(SearchEnd end)
{
    if (m_stopKey)
        m_stopKey->setEnabled(false);
    GridView *g = grid();
    if (m_bar.araedit)
        m_bar.araedit->setEnabled(true);
    // A shown result has attached the grid already; otherwise the grid shows its table again.
    if (end != SearchEnd::Shown)
        g->attach();
    g->endUpdate();
    if (m_bar.araedit) {
        m_bar.araedit->selectAll();
        m_bar.araedit->setFocus();
    }
    // A stopped search leaves the previous result and caption as they were, and says nothing.
    if (end == SearchEnd::Failed || end == SearchEnd::Dropped) {
        clearRows();
        if (end == SearchEnd::Failed)
            HataMesaji(kLinkFailedText);
        emit captionChanged(kBaslik);
    }
    emit searchFinished(end == SearchEnd::Shown);
}

void StockListScreen::StokGridDuzenle()
{
    GridView *g = grid();
    const GridTableModel *model = g->tableModel();
    g->beginUpdate();
    const bool wide = isWide(window()->width());
    {
        // The layout's own showing and hiding must not start it again.
        const QSignalBlocker quiet(g);
        for (const char *name : kFiyatKolonlari) {
            const int i = g->columnIndex(QLatin1String(name));
            // A price the user type may not see (not offered) stays hidden on any width.
            g->setColumnShown(QLatin1String(name), wide && model->column(i).offered);
        }
        g->setColumnShown(QLatin1String(kFiyatBilgisiKolonu), !wide);
    }
    g->setRowHeight(wide ? kWideRowHeight : kNarrowRowHeight);

    QList<int> shown;
    QList<int> weights;
    for (int i = 0; i < model->columnCount(); ++i) {
        if (g->isColumnHidden(i))
            continue;
        shown << i;
        weights << model->column(i).weight;
    }
    const int m = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    const QList<int> widths = weightedWidths(g->width(), m + 10, weights);
    for (int k = 0; k < shown.size(); ++k)
        if (widths.at(k) >= 0)
            g->setColumnWidth(model->column(shown.at(k)).objectName, widths.at(k));
    if (!wide) {
        g->setColumnWidth(QStringLiteral("cxGrid1DBTableView1OEM1"), 80);
        g->setColumnWidth(QStringLiteral("cxGrid1DBTableView1OEM2"), 70);
        g->setColumnWidth(QStringLiteral("cxGrid1DBTableView1OEM3"), 70);
        g->setColumnWidth(QStringLiteral("cxGrid1DBTableView1OZELKOD"), 60);
        g->setColumnWidth(QLatin1String(kFiyatBilgisiKolonu), 150 - m);
    }
    g->endUpdate();
}

int StockListScreen::focusedStokNo() const
{
    const int row = grid()->focusedTableRow();
    const int column = table().fieldIndex(QStringLiteral("STOK_STOKNO"));
    if (row < 0 || column < 0 || row >= table().rowCount())
        return -1;
    return int(table().intValue(row, column));
}

void StockListScreen::cxGrid1DBTableView1DblClick()
{
    const int row = grid()->focusedTableRow();
    if (row >= 0 && row < table().rowCount())
        emit productRequested(row);
}

void StockListScreen::S2Click()
{
    cxGrid1DBTableView1DblClick();
}

void StockListScreen::S3Click()
{
    const int stokNo = focusedStokNo();
    if (stokNo >= 0)
        emit allOrdersRequested(stokNo);
}

void StockListScreen::B1Click()
{
    emit balancesRequested();
}

} // namespace velkor
