#pragma once
// A loopback TCP proxy that sits between a client and a server and spoils the link on purpose:
// it cuts the connection, stalls it, delays it or changes a byte, at a chosen point.
//
//     test::FaultProxy proxy(server.dataSnapPort());
//     proxy.arm({test::FaultProxy::Cut, "\"execute\"", 1, 40}); // the first execute's reply dies after 40 bytes
//     bagc.setPort(QString::number(proxy.port()));
//
// The point: the `occurrence`-th time `request` passes from client to server on one connection
// (an empty `request` means the connection's start), then `replyByte` bytes into what the server
// sends after it. A `replyByte` below zero acts on the request itself, which then never reaches
// the server. One armed fault strikes once, on the first connection that reaches its point;
// connections made after it (or before arming) pass untouched.
//
// What each action does at its point:
//  - Cut: forwards the bytes before the point, then closes both sides.
//  - Stall: forwards nothing more to the client; the connection stays open. When the server closes
//    its side meanwhile (it was stopped), the client's side is closed too.
//  - Delay: holds the rest of that reply back for `delayMs`, then goes on normally.
//  - Corrupt: replaces the byte at the point with `corruptWith`, then goes on normally.
//
// The proxy runs on a thread of its own; every member is safe to call from any thread.

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace velkor::test {

class FaultProxy
{
public:
    enum Action { Cut, Stall, Delay, Corrupt };
    struct Fault
    {
        Action action = Cut;
        QByteArray request;   // e.g. "\"execute\""; empty: the start of the connection
        int occurrence = 1;   // which sighting of `request` on the connection
        qint64 replyByte = 0; // bytes of the reply passed before acting; < 0: act on the request
        int delayMs = 0;
        char corruptWith = '\x00';
    };

    explicit FaultProxy(quint16 targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    // The loopback port clients connect to.
    quint16 port() const { return m_port; }
    // Where new connections go from now on (a restarted server may listen elsewhere).
    void setTarget(quint16 port);

    void arm(const Fault &fault);
    // Takes back a fault that has not struck yet.
    void disarm();
    // The armed fault has struck.
    bool struck() const;
    bool waitStruck(int timeoutMs) const;
    // Closes every connection now, as a dropped link does.
    void dropAll();
    // Connections accepted so far.
    int accepted() const;

private:
    struct Pair;
    void run();
    void wake();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    quint16 m_target = 0;
    std::unique_ptr<Fault> m_armed;
    bool m_struck = false;
    bool m_dropAll = false;
    bool m_stop = false;
    int m_accepted = 0;
};

} // namespace velkor::test
