#pragma once
// A strip whose items scroll horizontally from right to left, one pixel per tick of 10 ms. Items
// stand one after another with a gap of 5 % of the strip's width; after the last item a gap of
// the strip's whole width follows before the first comes again, so the content leaves the strip
// completely before it re-enters. Start, stop, clearing and adding items are the caller's; the
// scroll restarts from its beginning whenever the strip is started again.
//
// Two kinds of item:
//  - Html: a line of simple inline HTML (see common/inlinehtml.h: what is not allowed is dropped
//    before drawing). A click on a link opens it with the system when it is an http, https or
//    mailto address; the pointer is a hand over a link.
//  - OwnerDrawn: a picture the owner paints through DrawItem (asked whenever the strip starts).

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTextDocument;
class QTimer;

namespace velkor {

class TMarquee : public QWidget
{
    Q_OBJECT
public:
    enum class ItemStyle { Html, OwnerDrawn };

    static constexpr int kTickMs = 10;
    static constexpr int kStep = 1;

    explicit TMarquee(QWidget *parent = nullptr);
    ~TMarquee() override;

    void Start();
    void Stop();
    bool isActive() const;
    void clearItems();
    void addItem(const QString &text, ItemStyle style);
    int itemCount() const { return int(m_items.size()); }
    ItemStyle itemStyle(int index) const { return m_items.at(index).style; }
    QString itemText(int index) const { return m_items.at(index).text; }

    // The text of the first HTML item as received; empty when there is none.
    QString text() const;
    // Stops, clears, adds `text` as one HTML item when it is not blank, and starts again.
    void setText(const QString &text);

    // Paints an owner-drawn item: fills the item's bitmap.
    std::function<void(int item, QImage &bitmap)> DrawItem;

    // The scroll position in pixels since the start of the loop, and the length of one loop.
    int offset() const { return m_offset; }
    int loopLength() const;
    // Where the item starts on the strip now (x of its left edge).
    int itemLeft(int index) const;
    int itemWidth(int index) const;
    // One tick by hand (tests).
    void tick();
    // The followable link under a point of the strip; empty when none.
    QString linkAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Item
    {
        QString text;
        ItemStyle style = ItemStyle::Html;
        std::shared_ptr<QTextDocument> document;
        QImage bitmap;
        int width = 0;
    };
    void prepare(Item &item, int index);
    int gapBetween() const { return width() * 5 / 100; }
    int contentLength() const;
    int itemStart(int index) const;
    QString anchorAt(const QPoint &point) const;

    QList<Item> m_items;
    QTimer *m_timer = nullptr;
    int m_offset = 0;
};

} // namespace velkor
