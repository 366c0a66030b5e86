/*
 * Keeps the server's list of open connections and decides which of them to close, all under one
 * mutex. admit() and makeRoom() close the connection that has been idle longest. setUnfinished()
 * closes the connections holding the most buffered input. Both paths end in requestClose(), which
 * moves an entry out of the unfinished total and into the closing count. startCall() and endCall()
 * bracket each request, so a connection inside a call is not picked for room. remove() undoes
 * whichever of the two counts the entry still sits in.
 */
#include "dbx/connectiontable.h"

#include <algorithm>

namespace dbx {

namespace {
constexpr int kIpv4NetworkBits = 24;
constexpr int kIpv6NetworkBits = 64;
} // namespace

QString addressNetwork(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4) {
        const quint32 mask = ~quint32(0) << (32 - kIpv4NetworkBits);
        return QHostAddress(ip4 & mask).toString() + QStringLiteral("/%1").arg(kIpv4NetworkBits);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR ip6 = address.toIPv6Address();
        // kIpv6NetworkBits / 8 is 8, so bytes 8 to 15 are zeroed and the first 64 bits are kept.
        for (int i = kIpv6NetworkBits / 8; i < 16; ++i)
            ip6[i] = 0;
        return QHostAddress(ip6).toString() + QStringLiteral("/%1").arg(kIpv6NetworkBits);
    }
    // Any other protocol counts as a network of its own exact text.
    return address.toString();
}

ConnectionTable::ConnectionTable(qsizetype unfinishedBudget)
    : m_budget(unfinishedBudget)
{}

ConnectionTable::EntryPtr ConnectionTable::admit(const QString &network, int perNetwork)
{
    std::lock_guard g(m_lock);
    if (perNetwork > 0) {
        // Entries already asked to close are not counted, so they no longer hold a slot in their
        // network.
        const auto inNetwork = std::count_if(m_entries.begin(), m_entries.end(), [&](const EntryPtr &e) {
            return e->m_network == network && !e->closeRequested();
        });
        // Only an idle entry of this same network may be closed; with none, the newcomer gets
        // nullptr.
        if (inNetwork >= perNetwork && !closeIdlest(network))
            return nullptr;
    }
    auto entry = std::make_shared<Entry>();
    entry->m_network = network;
    // The newcomer's idle time starts at admission, so until its first call it is ranked by when
    // it opened.
    entry->m_idleSince = Clock::now().time_since_epoch().count();
    m_entries.push_back(entry);
    return entry;
}

void ConnectionTable::remove(const EntryPtr &entry)
{
    if (!entry)
        return;
    std::lock_guard g(m_lock);
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end())
        return;
    // A closing entry's bytes were already subtracted in requestClose(), so only one of the two
    // counts is undone here. An entry that is not in the list, for example one removed twice,
    // changes nothing.
    if (entry->closeRequested())
        --m_closing;
    else
        m_unfinished -= entry->m_unfinished;
    m_entries.erase(it);
}

bool ConnectionTable::startCall(Entry &entry)
{
    std::lock_guard g(m_lock);
    // Because this check and the setting of m_inCall happen under one lock, closeIdlest() cannot
    // pick an entry once its call has started.
    if (entry.closeRequested())
        return false;
    entry.m_inCall = true;
    // Idleness counts from the latest request: the order in which requests arrived is the order
    // their connections' callers last showed up, whichever thread finishes its call first.
    entry.m_idleSince = Clock::now().time_since_epoch().count();
    return true;
}

void ConnectionTable::endCall(Entry &entry)
{
    std::lock_guard g(m_lock);
    entry.m_inCall = false;
}

bool ConnectionTable::makeRoom()
{
    std::lock_guard g(m_lock);
    return closeIdlest({});
}

int ConnectionTable::active() const
{
    std::lock_guard g(m_lock);
    return int(m_entries.size()) - m_closing;
}

int ConnectionTable::closing() const
{
    std::lock_guard g(m_lock);
    return m_closing;
}

bool ConnectionTable::closeIdlest(const QString &network)
{
    Entry *idlest = nullptr;
    for (const EntryPtr &e : m_entries) {
        if (e->closeRequested() || e->m_inCall || (!network.isEmpty() && e->m_network != network))
            continue;
        // The comparison is strict, so on equal times the entry earlier in the list is chosen.
        if (!idlest || e->m_idleSince < idlest->m_idleSince)
            idlest = e.get();
    }
    if (!idlest)
        return false;
    requestClose(*idlest);
    return true;
}

void ConnectionTable::requestClose(Entry &entry)
{
    entry.m_closeRequested = true;
    ++m_closing;
    m_unfinished -= entry.m_unfinished;
}

bool ConnectionTable::setUnfinished(Entry &entry, qsizetype bytes)
{
    std::lock_guard g(m_lock);
    if (entry.closeRequested())
        return false;
    // The total is updated by the difference: an entry going from 300 to 500 bytes adds 200.
    m_unfinished += bytes - entry.m_unfinished;
    entry.m_unfinished = bytes;
    // Example: with a budget of 1000 and a total of 1200, the entry holding 700 is closed and the
    // total drops to 500. Entries inside a call are not skipped here.
    while (m_budget > 0 && m_unfinished > m_budget) {
        Entry *largest = nullptr;
        for (const EntryPtr &e : m_entries)
            if (!e->closeRequested() && (!largest || e->m_unfinished > largest->m_unfinished))
                largest = e.get();
        // When every remaining entry holds zero bytes, closing more would not shrink the total.
        // Each pass removes one entry's bytes, so the loop ends.
        if (!largest || largest->m_unfinished == 0)
            break;
        requestClose(*largest);
    }
    // The entry may itself have been the largest and been closed by the loop above.
    return !entry.closeRequested();
}

qsizetype ConnectionTable::unfinished() const
{
    std::lock_guard g(m_lock);
    return m_unfinished;
}

} // namespace dbx
