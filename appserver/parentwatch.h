#pragma once
// Ends the server together with the program that started it (`velkor-appserver --parent-pid N`,
// as the client's demo does): once that process is gone, however it ended (closed, crashed,
// killed), the watch reports it and the server ends normally. The starting program may ask the
// system for a signal on its death as well (Linux); the watch covers every other case.

#include <QObject>
#include <QTimer>

namespace velkor::appserver {

// Whether a process with this id exists (a process that ended but was not yet collected by its
// parent still counts).
bool processExists(qint64 pid);

class ParentWatch : public QObject
{
    Q_OBJECT
public:
    explicit ParentWatch(qint64 pid, int intervalMs = 500, QObject *parent = nullptr);

    // Whether the watched process is gone: it no longer exists, or it was this process's parent
    // and no longer is (the system handed this process to another parent when it ended).
    bool isGone() const;

signals:
    void gone();

private:
    qint64 m_pid;
    bool m_wasParent = false;
    QTimer m_timer;
};

} // namespace velkor::appserver
