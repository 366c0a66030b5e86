#pragma once
// The push callback "Kandrel": the server calls it on every client when something it publishes
// has changed. Execute runs on the push channel's thread: it ignores its argument, queues the
// reload to the UI thread without waiting, and answers JSON true at once.
//
// Create it on the UI thread (it posts to the thread it lives on). The reload is whatever the
// hooks do, run one after the other on the UI thread; the main window adds its reload there
// (or connects to geriBildirimAlindi).

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace velkor {

inline constexpr const char *kPushChannelName = "Kandrel";

class TGeriBildirim : public QObject
{
    Q_OBJECT
public:
    explicit TGeriBildirim(QObject *parent = nullptr);

    // The callback's name on the channel.
    QString name() const { return QString::fromLatin1(kPushChannelName); }

    // Channel thread. Any argument (object, text, number, null) causes the same reload.
    QJsonValue Execute(const QJsonValue &argument);

    // Runs on the UI thread for every push, in the order added.
    void addReloadHook(std::function<void()> hook);

signals:
    // Emitted on the UI thread for every push, after the hooks.
    void geriBildirimAlindi();

private:
    void reload();
    QList<std::function<void()>> m_hooks;
};

} // namespace velkor
