#pragma once
// One client of the push channel: its shared connection, its push channel and the callback,
// counting the reloads and the signals a push causes and noting a reload off the UI thread.

#include "link/callbackchannelmanager.h"
#include "link/connection.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace velkor::test {

struct PushClient
{
    DataSnapConnection bagc;
    TDSClientCallbackChannelManager channel;
    TGeriBildirim callback;
    int reloads = 0;
    int signals_ = 0;
    bool offUiThread = false;

    explicit PushClient(const ConnectionSettings &s)
        : bagc(s)
    {
        callback.addReloadHook([this] {
            ++reloads;
            offUiThread |= QThread::currentThread() != qApp->thread();
        });
        QObject::connect(&callback, &TGeriBildirim::geriBildirimAlindi, [this] { ++signals_; });
    }
    // Points the channel at the shared connection's server and registers the callback.
    bool start()
    {
        channel.copyFrom(bagc);
        QString error;
        const bool ok = channel.RegisterCallback(&callback, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
};

} // namespace velkor::test
