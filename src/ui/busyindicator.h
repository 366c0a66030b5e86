#pragma once
// A small spinner that shows a load is running: hidden until started, hidden again when stopped.
// Start and stop nest, so two overlapping users keep it turning until both have stopped.

#include <QTimer>
#include <QWidget>

namespace velkor {

class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_running > 0; }
    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_running = 0;
    int m_step = 0;
};

} // namespace velkor
