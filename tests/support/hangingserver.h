#pragma once
// A loopback server that takes connections and then stops talking, as an overloaded or hung
// application server does. Depending on its mode it says nothing at all, answers the protocol
// handshake only, or the whole greeting (handshake and connect) and then nothing more. It reads
// and drops whatever the client sends and keeps every connection open until the client closes it.
//
//     test::HangingServer hung(test::HangingServer::Greeting);
//     bagc.setPort(QString::number(hung.port()));
//
// Runs on a thread of its own; every member is safe to call from any thread.

#include <QtGlobal>

#include <atomic>
#include <thread>

namespace velkor::test {

class HangingServer
{
public:
    enum Mode {
        Silent,    // accepts, never sends a byte
        Handshake, // answers the handshake, never the connect message
        Greeting,  // answers the handshake and the connect message, then never again
    };

    explicit HangingServer(Mode mode);
    ~HangingServer();
    HangingServer(const HangingServer &) = delete;
    HangingServer &operator=(const HangingServer &) = delete;

    quint16 port() const { return m_port; }
    // Connections accepted so far, and those the client has not closed yet.
    int accepted() const { return m_accepted; }
    int open() const { return m_open; }

private:
    void run();

    Mode m_mode;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<int> m_accepted = 0;
    std::atomic<int> m_open = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace velkor::test
