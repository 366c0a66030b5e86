/*
 * Receives pushes on the channel thread and replays them as hooks and a signal on the object's own
 * thread.
 */
#include "link/geribildirim.h"

#include <QMetaObject>

namespace velkor {

TGeriBildirim::TGeriBildirim(QObject *parent)
    : QObject(parent)
{}

QJsonValue TGeriBildirim::Execute(const QJsonValue &argument)
{
    Q_UNUSED(argument);
    // Queued, so Execute returns true on the channel thread at once; reload runs later on the
    // object's thread.
    QMetaObject::invokeMethod(this, &TGeriBildirim::reload, Qt::QueuedConnection);
    return QJsonValue(true);
}

void TGeriBildirim::addReloadHook(std::function<void()> hook)
{
    m_hooks.append(std::move(hook));
}

void TGeriBildirim::reload()
{
    // A copy: a hook may add hooks.
    const auto hooks = m_hooks;
    for (const auto &hook : hooks)
        if (hook)
            hook();
    emit geriBildirimAlindi();
}

} // namespace velkor
