#include "ui/griddelegate.h"

#include "ui/gridmodel.h"
#include "ui/statusicons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>

namespace velkor {

GridDelegate::GridDelegate(GridModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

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
    const GridColumn &c = m_model->column(index.column());
    if (c.wrap) {
        option->features |= QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideNone;
    } else {
        // A column that does not wrap keeps its value on one line and is shortened with an ellipsis:
        // the view's own word wrap would break "1.149,50" after "1." in a tall row and show a wrong amount.
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideRight;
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
    const GridColumn &c = m_model->column(index.column());
    const int tableRow = m_model->tableRow(index.row());

    if (c.kind == ColumnKind::Custom || m_custom.contains(index.column())) {
        auto it = m_custom.constFind(index.column());
        if (it != m_custom.constEnd()) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            painter->save();
            const bool drawn = (*it)(painter, opt, tableRow);
            painter->restore();
            if (drawn)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QVariant value = index.data(GridModel::ValueRole);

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
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, w);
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

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn &c = m_model->column(index.column());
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
