#pragma once
// The notice of a long wait for the server: a small bar at the bottom of the window the user is
// working in, "Sunucudan yanıt bekleniyor... 12 sn" and "Vazgeç". It lives as a child of that
// window (the open dialog when there is one, so that it stays usable there), drawn over its
// content, and follows the window's size.
//
//     followWaits(LoadWatch::instance()); // once, at start: every long load of the process
//
// `Watch` is anything with the signal changed(), isEmpty(), longestSeconds(), anyCancellable()
// and cancelAll() (server/backgroundload.h has the application's).

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace velkor {

class WaitNotice : public QFrame
{
    Q_OBJECT
public:
    // A notice over `host`, hidden until showWaiting().
    explicit WaitNotice(QWidget *host);

    static QString text(int seconds);
    void showWaiting(int seconds, bool cancellable);

    // The notice of `host`, made when it has none.
    static WaitNotice *of(QWidget *host);
    // The window a notice belongs on now: the open modal dialog, else the active window, else
    // `fallback`.
    static QWidget *currentHost(QWidget *fallback = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows `watch`'s long waits on the current window from now on.
template <class Watch>
void followWaits(Watch &watch)
{
    auto current = std::make_shared<QPointer<WaitNotice>>();
    QObject::connect(&watch, &Watch::changed, &watch, [&watch, current] {
        QWidget *host = watch.isEmpty() ? nullptr : WaitNotice::currentHost();
        WaitNotice *now = host ? WaitNotice::of(host) : nullptr;
        if (*current && current->data() != now)
            (*current)->hide();
        *current = now;
        if (!now)
            return;
        if (!now->property("velkorFollowed").toBool()) {
            now->setProperty("velkorFollowed", true);
            QObject::connect(now, &WaitNotice::cancelClicked, &watch, [&watch] { watch.cancelAll(); });
        }
        now->showWaiting(watch.longestSeconds(), watch.anyCancellable());
    });
}

} // namespace velkor
