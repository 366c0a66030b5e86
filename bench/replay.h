#pragma once
// A DataSnap server that answers from bytes recorded off a real one. The recorder sits between a
// client and a server on loopback, passes every byte on untouched and keeps each server message as
// it came over the wire; the replay server then answers the same requests with those bytes: the
// same messages, chunks and counts, and no work of its own beyond reading the requests. That takes
// the server's share out of a measurement of the client.
//
//   bench::Recorder rec("127.0.0.1", serverPort);   // the client talks to rec.port()
//   … one call through it …
//   bench::Recording r = rec.finish();
//   bench::ReplayServer replay(r);                  // clients talk to replay.port()
//
// Every connection to the replay server gets the recorded answers in turn: connect, prepare (of the
// recorded method only; any other gets an error reply), execute, then one recorded chunk per
// more_blob. streamPort() instead writes the execute answer and every chunk back to back as soon as
// a client connects, with no request: what a reader of the same bytes gets at the speed of the wire.

#include "dbx/message.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace bench {

struct Recording
{
    QByteArray handshakeAck;
    QByteArray connect;
    QString preparedText; // the command text of the recorded prepare
    QByteArray prepare;
    QByteArray execute;
    std::vector<QByteArray> moreBlob; // one per more_blob request, in order
    qsizetype bytes() const;
};

class Recorder
{
public:
    Recorder(const QString &host, quint16 port);
    ~Recorder();
    quint16 port() const { return m_port; }
    // Waits for the client's connection to end and returns what the server said; throws
    // std::runtime_error when the conversation was not one call with a result.
    Recording finish();

private:
    void run(const QString &host, quint16 upstream);

    std::thread m_thread;
    quint16 m_port = 0;
    Recording m_recording;
    QString m_error;
};

class ReplayServer
{
public:
    explicit ReplayServer(Recording recording);
    ~ReplayServer();
    quint16 port() const { return m_port; }
    quint16 streamPort() const { return m_streamPort; }

private:
    void serve(bool stream);
    void answer(qintptr descriptor) const;
    void pour(qintptr descriptor) const;

    Recording m_recording;
    std::atomic<bool> m_stop = false;
    quint16 m_port = 0;
    quint16 m_streamPort = 0;
    std::thread m_acceptor;
    std::thread m_streamAcceptor;
    std::vector<std::thread> m_workers;
};

} // namespace bench
