/*
 * Draws a notice frame as a child of a host window, with a text label and a cancel button whose
 * clicks are re-emitted as cancelClicked. of() keeps one notice per host, and currentHost picks
 * which host that is. Through an event filter the notice follows its host's resizes and, while
 * shown, re-places itself at the bottom centre.
 */
#include "ui/waitnotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace velkor {

WaitNotice::WaitNotice(QWidget *host)
    : QFrame(host)
{
    setObjectName(QStringLiteral("beklemeUyarisi"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The ID selector limits this background and border to the frame itself; a type selector would
    // also reach the label and button inside it.
    setStyleSheet(QStringLiteral("#beklemeUyarisi { background: #FFF4CE; border: 1px solid #C8A000; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("beklemeMetni"));
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_cancel->setObjectName(QStringLiteral("beklemeVazgec"));
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::ArrowCursor);
    row->addWidget(m_label, 1);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WaitNotice::cancelClicked);
    host->installEventFilter(this);
    hide();
}

QString WaitNotice::text(int seconds)
{
    return QStringLiteral("Sunucudan yanıt bekleniyor... %1 sn").arg(seconds);
}

void WaitNotice::showWaiting(int seconds, bool cancellable)
{
    m_label->setText(text(seconds));
    m_cancel->setVisible(cancellable);
    place();
    show();
    raise();
}

WaitNotice *WaitNotice::of(QWidget *host)
{
    // Returns the first direct child that is a notice, so repeated calls on one host reuse it
    // instead of stacking bars.
    for (QObject *child : host->children())
        if (auto *n = qobject_cast<WaitNotice *>(child))
            return n;
    return new WaitNotice(host);
}

QWidget *WaitNotice::currentHost(QWidget *fallback)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (fallback)
        return fallback;
    // Headless or unfocused: the newest visible top-level window.
    QWidget *last = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<WaitNotice *>(w))
            last = w;
    return last;
}

void WaitNotice::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    adjustSize();
    // At least 320 wide, or the content's width when larger, but never more than the host width
    // minus 16. A 1000-pixel host caps it at 984, while a 300-pixel host gives 284. The bar is
    // centred and sits 8 pixels above the bottom.
    const int w = std::min(host->width() - 16, std::max(sizeHint().width(), 320));
    const int h = sizeHint().height();
    setGeometry((host->width() - w) / 2, host->height() - h - 8, w, h);
}

bool WaitNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace velkor
