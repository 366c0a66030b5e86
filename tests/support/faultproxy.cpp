/*
 * Relays loopback TCP connections between clients and a target port on one background thread, and
 * carries out at most one armed fault per arming, on the first connection that reaches its point.
 * The constructor binds a kernel-chosen listening port and a wake pipe, then starts run(). Public
 * calls only set shared fields under m_lock; where the loop must react at once, they also write to
 * the pipe so a blocked poll returns. run() keeps a Pair per accepted connection, matches client
 * bytes against the armed request, counts the reply bytes after it, and then closes, stalls, holds
 * back or changes a byte. m_struck and m_changed let test threads wait for that moment.
 */
#include "tests/support/faultproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <stdexcept>
#include <vector>

namespace velkor::test {
namespace {

using Clock = std::chrono::steady_clock;

// Loops because send may take only part of the buffer. MSG_NOSIGNAL keeps a write to a closed peer
// from raising SIGPIPE; on an error the rest is dropped.
void writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return; // the peer is gone; the read side notices
        data += n;
        size -= n;
    }
}

int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY sends small writes at once instead of coalescing them, so bytes reach the other
    // side as they are relayed.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

// One relayed connection: its two descriptors plus the state of the fault, if any, that this
// connection has taken.
struct FaultProxy::Pair
{
    int client = -1;
    int server = -1;
    QByteArray seen; // what the client sent so far (requests are small in tests)
    // Matches of the armed request found so far in seen, compared against Fault::occurrence.
    int sightings = 0;
    bool counting = false; // the fault's request has passed: reply bytes are counted
    qint64 replyBytes = 0;
    std::unique_ptr<Fault> fault; // the fault this connection carries out
    bool stalled = false;         // nothing more reaches the client
    bool swallowing = false;      // nothing more reaches the server
    QByteArray held;              // reply bytes held back by a delay
    // When the held bytes go out; read only while holding is true.
    Clock::time_point holdUntil{};
    bool holding = false;

    // Sets both descriptors to -1, so a second call (from dropAll and then a failed recv, say)
    // closes nothing twice.
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        client = server = -1;
    }
    // Checking client alone is enough because close() clears both descriptors together.
    bool closed() const { return client < 0; }
};

// Binding port 0 lets the kernel pick a free port, read back through getsockname into m_port. The
// pipe's read end is non-blocking so run() can drain it in a loop that stops once it is empty.
FaultProxy::FaultProxy(quint16 targetPort)
    : m_target(targetPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0)
        throw std::runtime_error("the fault proxy cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe(m_wake) != 0)
        throw std::runtime_error("the fault proxy cannot make its wake pipe");
    ::fcntl(m_wake[0], F_SETFL, O_NONBLOCK);
    // The thread starts last, once every descriptor it polls exists.
    m_thread = std::thread([this] { run(); });
}

// m_stop is set under the lock and the pipe written so a waiting poll returns at once. The join
// has to come before the descriptors close because run() still polls them.
FaultProxy::~FaultProxy()
{
    {
        std::lock_guard g(m_lock);
        m_stop = true;
    }
    wake();
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

// The byte only makes the poll in run() return; its value is irrelevant, since run() drains the
// pipe and rechecks the flags on every pass.
void FaultProxy::wake()
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
}

void FaultProxy::setTarget(quint16 port)
{
    std::lock_guard g(m_lock);
    m_target = port;
}

// Only stops connections that have not taken the fault yet; a Pair already holding its own copy in
// p.fault still carries it out.
void FaultProxy::disarm()
{
    std::lock_guard g(m_lock);
    m_armed.reset();
}

// Stores a copy, replacing any fault that has not struck, and clears m_struck so struck() and
// waitStruck() report this fault only.
void FaultProxy::arm(const Fault &fault)
{
    std::lock_guard g(m_lock);
    m_armed = std::make_unique<Fault>(fault);
    m_struck = false;
}

bool FaultProxy::struck() const
{
    std::lock_guard g(m_lock);
    return m_struck;
}

// Returns true once strike sets m_struck and notifies, or false when timeoutMs passes first. The
// predicate also covers a strike that happened before the call.
bool FaultProxy::waitStruck(int timeoutMs) const
{
    std::unique_lock g(m_lock);
    return m_changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return m_struck; });
}

// Only raises a flag. The closing happens on the proxy thread at the top of its next pass, so
// bytes may still flow briefly after this returns.
void FaultProxy::dropAll()
{
    {
        std::lock_guard g(m_lock);
        m_dropAll = true;
    }
    wake();
}

int FaultProxy::accepted() const
{
    std::lock_guard g(m_lock);
    return m_accepted;
}

// Each pass handles stop and drop requests, discards closed pairs, releases finished delays, polls
// every descriptor, then accepts and relays. Pair state is touched only on this thread; only the
// members shared with callers need m_lock.
void FaultProxy::run()
{
    std::list<Pair> pairs;
    std::vector<char> buffer(64 * 1024);

    // Takes the armed fault for a connection that has just reached its point.
    auto strike = [this](Pair &) {
        std::lock_guard g(m_lock);
        m_struck = true;
        m_changed.notify_all();
    };

    for (;;) {
        {
            std::lock_guard g(m_lock);
            if (m_stop)
                break;
            if (m_dropAll) {
                for (Pair &p : pairs)
                    p.close();
                m_dropAll = false;
            }
        }
        // Pairs are removed only here, before fds is built, so the pollfd entries line up with the
        // list order.
        pairs.remove_if([](const Pair &p) { return p.closed(); });

        // Delays that are over release what they held.
        int timeoutMs = 50;
        const auto now = Clock::now();
        for (Pair &p : pairs) {
            if (!p.holding)
                continue;
            if (now >= p.holdUntil) {
                p.holding = false;
                writeAll(p.client, p.held.constData(), p.held.size());
                p.held.clear();
            } else {
                // Shortens the poll so the loop wakes when the earliest hold ends. The +1 makes up
                // for the milliseconds truncated by duration_cast: with 12.4 ms left the timeout
                // is 12 + 1 = 13, so the next pass finds the hold over.
                timeoutMs = std::min<int>(
                    timeoutMs,
                    int(std::chrono::duration_cast<std::chrono::milliseconds>(p.holdUntil - now).count()) + 1);
            }
        }

        // Layout: index 0 is the listener, 1 the wake pipe, then the client and server descriptors
        // of each pair, in list order.
        std::vector<pollfd> fds;
        fds.push_back({m_listen, POLLIN, 0});
        fds.push_back({m_wake[0], POLLIN, 0});
        for (Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // A failed poll (an interrupted call, for instance) just starts the next pass.
        if (::poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0)
            continue;
        // Drains every pending wake byte so the pipe does not stay readable and make each poll
        // return at once.
        if (fds[1].revents) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {}
        }
        // The target is read under the lock at accept time, so setTarget() changes only
        // connections accepted later.
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                quint16 target;
                {
                    std::lock_guard g(m_lock);
                    target = m_target;
                    ++m_accepted;
                }
                const int one = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                const int s = connectLoopback(target);
                if (s < 0) {
                    ::close(c); // the server is down: the client sees the connection end
                } else {
                    Pair p;
                    p.client = c;
                    p.server = s;
                    pairs.push_back(std::move(p));
                }
            }
        }

        size_t i = 2;
        for (Pair &p : pairs) {
            const short fromClient = fds[i++].revents;
            const short fromServer = fds[i++].revents;
            // A pair closed earlier in this pass still uses up its two entries, so the later pairs
            // keep their indices.
            if (p.closed())
                continue;

            // POLLHUP and POLLERR also lead to recv. Its 0 or -1 result closes the pair, so either
            // side ending ends both.
            if (fromClient & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    p.close();
                    continue;
                }
                QByteArray chunk(buffer.data(), qsizetype(n));
                // A swallowing pair keeps reading the client so its data is consumed, but forwards
                // nothing.
                if (p.swallowing)
                    continue;
                // Looks for the armed fault's request in what the client sends.
                std::unique_ptr<Fault> armed;
                {
                    std::lock_guard g(m_lock);
                    // A copy is taken so matching runs without the lock; a pair that already
                    // carries a fault never takes another.
                    if (m_armed && !p.fault)
                        armed = std::make_unique<Fault>(*m_armed);
                }
                bool reached = false;
                if (armed) {
                    // The search resumes request size - 1 bytes before the old end, so a request
                    // split across two recvs is still found, while a match already counted is not
                    // counted again. For example, with 10 bytes seen and a 9-byte request, from =
                    // 10 - 9 + 1 = 2.
                    const qsizetype from = std::max<qsizetype>(0, p.seen.size() - armed->request.size() + 1);
                    p.seen += chunk;
                    // An empty request reaches the point on the first chunk the client sends.
                    if (armed->request.isEmpty()) {
                        reached = true;
                    } else {
                        for (qsizetype at = p.seen.indexOf(armed->request, from); at >= 0;
                             at = p.seen.indexOf(armed->request, at + 1)) {
                            // Sightings add up across chunks, and overlapping matches count,
                            // because the next search starts one byte after the last match.
                            if (++p.sightings == armed->occurrence) {
                                reached = true;
                                break;
                            }
                        }
                    }
                }
                // Checked again under the lock because a test thread may have disarmed or re-armed
                // since the copy; the reset is what limits one arming to one strike.
                if (reached) {
                    std::lock_guard g(m_lock);
                    if (!m_armed) {
                        reached = false; // another connection took it first
                    } else {
                        m_armed.reset();
                        p.fault = std::move(armed);
                    }
                }
                // A negative replyByte acts before forwarding, so the triggering chunk never
                // reaches the server. Every action other than Cut then swallows later client
                // bytes, while replies from the server still reach the client.
                if (reached && p.fault->replyByte < 0) {
                    strike(p);
                    if (p.fault->action == Cut) {
                        p.close();
                        continue;
                    }
                    p.swallowing = true; // the request never arrives
                    continue;
                }
                // Counting starts after the chunk that holds the request, and that chunk is still
                // forwarded below.
                if (reached) {
                    p.counting = true;
                    p.replyBytes = 0;
                }
                writeAll(p.server, chunk.constData(), chunk.size());
            }

            if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    p.close();
                    continue;
                }
                QByteArray chunk(buffer.data(), qsizetype(n));
                // Stalled and holding pairs keep reading the server so its replies are consumed; a
                // stall drops them and a delay appends them to held.
                if (p.stalled)
                    continue;
                if (p.holding) {
                    p.held += chunk;
                    continue;
                }
                if (p.counting) {
                    const Fault &f = *p.fault;
                    const qint64 before = p.replyBytes;
                    p.replyBytes += chunk.size();
                    // Strikes on the chunk that carries reply byte replyByte, counted from 0. For
                    // example, with replyByte 40, 30 bytes already counted and a 20-byte chunk: 50
                    // > 40 and cut = 10, so bytes 0 to 39 reach the client and the action applies
                    // at byte 40.
                    if (p.replyBytes > f.replyByte) {
                        p.counting = false;
                        strike(p);
                        const qsizetype cut = qsizetype(f.replyByte - before);
                        switch (f.action) {
                        case Cut:
                            writeAll(p.client, chunk.constData(), cut);
                            p.close();
                            continue;
                        case Stall:
                            writeAll(p.client, chunk.constData(), cut);
                            p.stalled = true;
                            continue;
                        case Delay:
                            writeAll(p.client, chunk.constData(), cut);
                            // The rest of the chunk, from the point on, waits in held. Later
                            // chunks join it until the release near the top of run().
                            p.held = chunk.mid(cut);
                            p.holding = true;
                            p.holdUntil = Clock::now() + std::chrono::milliseconds(f.delayMs);
                            continue;
                        case Corrupt:
                            // The whole chunk is forwarded with one byte changed; counting has
                            // stopped, so no later byte is changed.
                            chunk[cut] = f.corruptWith;
                            break;
                        }
                    }
                }
                writeAll(p.client, chunk.constData(), chunk.size());
            }
        }
    }
    // On stop, the remaining connections are closed so their clients see the end.
    for (Pair &p : pairs)
        p.close();
}

} // namespace velkor::test
