#include "ui/griddelegate.h"

#include "ui/gridtablemodel.h"
#include "ui/plaintooltip.h"
#include "ui/statusicons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QToolTip>

#include <algorithm>

namespace velkor {

namespace {

// The width a cell's text has: the cell less the style's margin on either side.
int textRoom(const QStyleOptionViewItem &option)
{
    const QWidget *w = option.widget;
    const QStyle *style = w ? w->style() : QApplication::style();
    return option.rect.width() - 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1);
}

// A code, a barcode, a user name: text without a blank.
bool isOneWord(const QString &text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The widest run of the text between blanks in `font`.
QString widestWord(const QString &text, const QFont &font)
{
    const QFontMetricsF fm(font);
    QStringView widest;
    qreal width = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        const QStringView word = QStringView(text).mid(start, i - start);
        start = i + 1;
        if (word.isEmpty())
            continue;
        const qreal w = fm.horizontalAdvance(word.toString());
        if (w > width) {
            width = w;
            widest = word;
        }
    }
    return widest.toString();
}

} // namespace

GridDelegate::GridDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

GridColumn GridDelegate::columnOf(const QModelIndex &index)
{
    if (!index.model())
        return {};
    return index.model()->headerData(index.column(), Qt::Horizontal, GridTableModel::ColumnRole).value<GridColumn>();
}

bool GridDelegate::isNumberOrDateColumn(const QModelIndex &index)
{
    return index.model() &&
        index.model()->headerData(index.column(), Qt::Horizontal, GridTableModel::NumberOrDateRole).toBool();
}

void GridDelegate::setCustomDraw(int column, CustomDraw draw)
{
    if (draw)
        m_custom.insert(column, std::move(draw));
    else
        m_custom.remove(column);
}

QRect GridDelegate::checkRect(const QRect &cell)
{
    const int s = 16;
    return QRect(cell.center().x() - s / 2 + 1, cell.center().y() - s / 2 + 1, s, s);
}

QRect GridDelegate::buttonRect(const QRect &cell)
{
    return cell.adjusted(3, 3, -3, -3);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const GridColumn c = columnOf(index);
    if (c.wrap) {
        option->features |= QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideNone;
        // Lines break between words only: a word wider than the cell would be clipped at its edge,
        // and a barcode would lose its last digits without a sign. Such a cell is drawn smaller;
        // past the smallest size it goes on one line, shortened with an ellipsis.
        const QString word = widestWord(option->text, option->font);
        const int room = textRoom(*option);
        if (!word.isEmpty()) {
            const FittedFont fitted = shrinkToFit(option->font, kSmallestFitScale, [&](const QFont &f) {
                return QFontMetricsF(f).horizontalAdvance(word) <= room;
            });
            if (!fitted.fits) {
                option->features &= ~QStyleOptionViewItem::WrapText;
                option->textElideMode = Qt::ElideRight;
            } else if (fitted.font != option->font) {
                option->font = fitted.font;
                option->fontMetrics = QFontMetrics(fitted.font);
            }
        }
    } else {
        // A column that does not wrap keeps its value on one line and is shortened with an ellipsis:
        // the view's own word wrap would break "1.149,50" after "1." in a tall row and show a wrong amount.
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideRight;
        // A number or a date cut short reads as another one ("4.400,00" as "4.40…"), and so does a
        // code (a barcode missing its last digits): one wider than its cell is drawn smaller
        // instead, and shortened only past the smallest size. Texts of several words keep the size.
        if (c.kind == ColumnKind::Text && (isNumberOrDateColumn(index) || isOneWord(option->text))) {
            const QFont fitted = fontToFit(option->font, option->text, textRoom(*option));
            if (fitted != option->font) {
                option->font = fitted;
                option->fontMetrics = QFontMetrics(fitted);
            }
        }
    }
    // The check state is drawn by us, centred; the style's own indicator would sit on the left.
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    option->state &= ~QStyle::State_HasFocus; // no focus rectangle
}

void GridDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn c = columnOf(index);

    if (c.kind == ColumnKind::Custom || m_custom.contains(index.column())) {
        auto it = m_custom.constFind(index.column());
        if (it != m_custom.constEnd()) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            painter->save();
            const bool drawn = (*it)(painter, opt, index.data(GridTableModel::TableRowRole).toInt());
            painter->restore();
            if (drawn)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QVariant value = index.data(GridTableModel::ValueRole);

    switch (c.kind) {
    case ColumnKind::Text:
        QStyledItemDelegate::paint(painter, option, index);
        return;
    case ColumnKind::CheckBox: {
        paintBackground(painter, option, index);
        QStyleOptionButton box;
        box.rect = checkRect(option.rect);
        box.state = QStyle::State_Enabled | QStyle::State_ReadOnly;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
        return;
    }
    case ColumnKind::StatusIcon: {
        paintBackground(painter, option, index);
        const int size = std::min(20, std::min(option.rect.width(), option.rect.height()) - 4);
        const QPixmap pm = statusPixmap(c.iconSet, value, size);
        if (!pm.isNull()) {
            const QRect target = QStyle::alignedRect(option.direction, Qt::AlignCenter, pm.size(), option.rect);
            painter->drawPixmap(target, pm);
        }
        return;
    }
    case ColumnKind::Picture: {
        paintBackground(painter, option, index);
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return;
        const QString key = QStringLiteral("velkor-grid-pic-%1-%2x%3")
                                .arg(qHash(bytes))
                                .arg(option.rect.width())
                                .arg(option.rect.height());
        QPixmap pm;
        if (!QPixmapCache::find(key, &pm)) {
            QPixmap full;
            if (full.loadFromData(bytes))
                pm = full.scaled(option.rect.size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPixmapCache::insert(key, pm);
        }
        if (!pm.isNull())
            painter->drawPixmap(QStyle::alignedRect(option.direction, Qt::AlignCenter, pm.size(), option.rect), pm);
        return;
    }
    case ColumnKind::Progress: {
        paintBackground(painter, option, index);
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(3, option.rect.height() / 2 - 8, -3, -(option.rect.height() / 2 - 8));
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = std::clamp(int(value.toLongLong()), 0, 100);
        bar.text = QString::number(bar.progress) + QLatin1Char('%');
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.direction = option.direction;
        bar.fontMetrics = option.fontMetrics;
        // The text in the view's text colour on the empty part and in the selection's text colour
        // on the filled part. A style sheet would draw it with the view's rules (one colour, at the
        // left edge), so the bar is drawn by the style without the view.
        bar.palette = option.palette;
        if (bar.progress > 0) {
            style->drawControl(QStyle::CE_ProgressBar, &bar, painter, nullptr);
        } else { // nothing done: no sliver of the fill at the left edge
            QStyleOptionProgressBar part = bar;
            part.rect = style->subElementRect(QStyle::SE_ProgressBarGroove, &bar, nullptr);
            style->drawControl(QStyle::CE_ProgressBarGroove, &part, painter, nullptr);
            part.rect = style->subElementRect(QStyle::SE_ProgressBarLabel, &bar, nullptr);
            style->drawControl(QStyle::CE_ProgressBarLabel, &part, painter, nullptr);
        }
        return;
    }
    case ColumnKind::Button: {
        paintBackground(painter, option, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = c.caption;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, w);
        return;
    }
    case ColumnKind::Custom:
        break;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // A text cut short in its cell shows whole in its tool tip (a cell with a tool tip of its own
    // keeps that one).
    if (event && event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        const QString whole = cutText(option, index);
        if (!whole.isEmpty()) {
            QToolTip::showText(event->globalPos(), plainToolTip(whole), view ? view->viewport() : nullptr);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString GridDelegate::cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(GridTableModel::KindRole).toInt() != int(ColumnKind::Text) || m_custom.contains(index.column()))
        return {};
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty() || (opt.features & QStyleOptionViewItem::WrapText))
        return {};
    const bool fits = QFontMetricsF(opt.font).horizontalAdvance(opt.text) <= textRoom(opt);
    return fits ? QString() : opt.text;
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn c = columnOf(index);
    switch (c.kind) {
    case ColumnKind::CheckBox:
    case ColumnKind::StatusIcon:
        return QSize(28, 24);
    case ColumnKind::Button: {
        const QFontMetrics fm(option.font);
        return QSize(fm.horizontalAdvance(c.caption) + 24, 28);
    }
    case ColumnKind::Progress:
        return QSize(80, 24);
    default:
        return QStyledItemDelegate::sizeHint(option, index);
    }
}

} // namespace velkor
