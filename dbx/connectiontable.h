#pragma once
// The server's view of its open connections, for deciding whom to let in and whom to close:
//  - connections count against a cap per network of the caller's address (addressNetwork());
//  - when the server or a network is full, the connection idle longest between calls (whose latest
//    request, or whose opening, lies furthest back) is closed to make room for a newcomer; a
//    connection inside a call (a pending push channel among them) is never chosen; with none to
//    close the newcomer is refused;
//  - the bytes every connection has received but not yet turned into whole messages count against
//    one server-wide budget; beyond it the connection holding the most is closed.
// A connection chosen to be closed sees closeRequested() on its own thread and ends there. Thread-safe.

#include <QHostAddress>
#include <QString>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>

namespace dbx {

// The network an address counts in: its /24 for IPv4 (IPv4-mapped IPv6 addresses too), its /64
// for IPv6, so that one caller cannot multiply its share by using the neighbouring addresses.
QString addressNetwork(const QHostAddress &address);

class ConnectionTable
{
public:
    using Clock = std::chrono::steady_clock;

    // One open connection. Its session reports through the table from its own thread, and reads
    // closeRequested() whenever it likes.
    class Entry
    {
    public:
        bool closeRequested() const { return m_closeRequested.load(); }

    private:
        friend class ConnectionTable;
        QString m_network;
        std::atomic<bool> m_closeRequested{false};
        bool m_inCall = false; // this and the next two under the table's lock
        Clock::rep m_idleSince = 0;
        qsizetype m_unfinished = 0;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    // `unfinishedBudget`: bytes of unfinished input all connections together may hold (0: no budget).
    explicit ConnectionTable(qsizetype unfinishedBudget = 0);

    // Lets in a connection from `network` unless the network already holds `perNetwork` (0: no
    // cap): then its connection idle longest between calls is asked to close and the newcomer comes
    // in; with none idle, nothing (the newcomer is refused).
    EntryPtr admit(const QString &network, int perNetwork);
    void remove(const EntryPtr &entry);

    // A request is about to be handled: from now on the connection is not closed for room. False
    // when it has just been asked to close (the request is then not handled).
    bool startCall(Entry &entry);
    // Between calls again; idle since the request came in.
    void endCall(Entry &entry);

    // Asks the connection idle longest between calls to close, making room for one more; false
    // when every connection is inside a call.
    bool makeRoom();

    // Connections open and not asked to close.
    int active() const;
    // Connections asked to close that have not ended yet.
    int closing() const;

    // Records that `entry` now holds `bytes` of unfinished input. Beyond the budget the connections
    // holding the most are asked to close until the rest fit; false when `entry` is one of them.
    bool setUnfinished(Entry &entry, qsizetype bytes);
    qsizetype unfinished() const;

private:
    bool closeIdlest(const QString &network); // under the lock; empty network: any
    void requestClose(Entry &entry);          // under the lock

    const qsizetype m_budget;
    mutable std::mutex m_lock;
    std::list<EntryPtr> m_entries;
    qsizetype m_unfinished = 0; // of the entries not asked to close
    int m_closing = 0;
};

} // namespace dbx
