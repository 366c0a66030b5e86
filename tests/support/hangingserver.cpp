/*
 * Runs a loopback server on its own thread that accepts connections, reads and drops what clients
 * send, and, depending on m_mode, answers at most the handshake and the connect reply. The
 * constructor binds a kernel-chosen port and a wake pipe before starting run(). The destructor
 * sets m_stop and writes to the pipe so the poll returns and the thread can be joined. m_accepted
 * and m_open are atomics changed only by the thread and read by tests from any thread.
 */
#include "tests/support/hangingserver.h"

#include "dbx/envelopewriter.h"
#include "dbx/handshake.h"
#include "dbx/message.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace velkor::test {

HangingServer::HangingServer(Mode mode)
    : m_mode(mode)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("HangingServer: cannot listen on loopback");
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

HangingServer::~HangingServer()
{
    // The pipe byte interrupts the poll, which waits up to 1000 ms, so run() sees m_stop without
    // waiting out the timeout.
    m_stop = true;
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void HangingServer::run()
{
    struct Client
    {
        int fd;
        qint64 received = 0;
        bool acked = false;
        bool connected = false;
    };
    std::vector<Client> clients;
    // Built once and sent unchanged to every client that reaches the connect step.
    const QByteArray connectReply = dbx::writeMessage(dbx::resultMessage(
        {dbx::Node::integer(1), dbx::Node::string(QStringLiteral("DataSnap")), dbx::Node::integer(3)}));
    while (!m_stop) {
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Client &c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), 1000) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd >= 0) {
                clients.push_back({fd});
                ++m_accepted;
                ++m_open;
            }
        }
        // fds[i] matches clients[i - 2] because clients accepted in this pass were appended after
        // fds was built and lie beyond this loop's range.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Client &c = clients[i - 2];
            char buffer[4096];
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            // A closed or failed client is marked -1 and removed after the loop, so the indices
            // stay valid until then.
            if (n <= 0) {
                ::close(c.fd);
                c.fd = -1;
                --m_open;
                continue;
            }
            c.received += n;
            // Bytes are only counted, never checked. Once at least kLength have arrived, the ack
            // goes out exactly once, whatever they hold.
            if (m_mode != Silent && !c.acked && c.received >= dbx::handshake::kLength) {
                c.acked = true;
                const QByteArray ack = dbx::handshake::serverAck();
                ::send(c.fd, ack.constData(), size_t(ack.size()), MSG_NOSIGNAL);
            }
            // The connect message follows the handshake; its reply is all a Greeting server says.
            if (m_mode == Greeting && c.acked && !c.connected && c.received > dbx::handshake::kLength) {
                // This needs more than kLength bytes received, so it can fire in the same pass as
                // the ack when the handshake and more arrived together.
                c.connected = true;
                ::send(c.fd, connectReply.constData(), size_t(connectReply.size()), MSG_NOSIGNAL);
            }
        }
        std::erase_if(clients, [](const Client &c) { return c.fd < 0; });
    }
    for (const Client &c : clients)
        ::close(c.fd);
}

} // namespace velkor::test
