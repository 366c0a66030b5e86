#pragma once
// The setup program's download: one plain HTTP GET with the browser-like headers the update host
// has always been sent, streamed into the target file. Blocks the calling thread (it runs its own
// event loop there), so it belongs on a thread of its own.
//
// The target is written through a save file: it only appears, under its name, when the whole
// body has arrived with a success status (2xx), in full (Content-Length and a complete compressed
// stream), so a half-received download or an error page is never left where the setup program
// is expected.

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

namespace velkor {

struct SetupDownloadResult
{
    bool ok = false;
    QString error; // the reason, for the user, when !ok
};

class SetupDownload
{
public:
    static constexpr int kTimeoutMs = 60000; // connection and answer
    // The largest setup program taken: what arrives on the wire and, for a compressed answer, what
    // it expands to. A bigger answer is refused before it fills the disk.
    static constexpr qint64 kMaxBytes = qint64(512) << 20;

    // The request as it goes out: the header values, redirects followed, no cookies kept or sent.
    static QNetworkRequest request(const QUrl &url, int timeoutMs = kTimeoutMs);

    // Called on the downloading thread whenever bytes arrive: the answer's content length
    // (0 when the answer does not tell) and the body bytes received so far, as they came on the
    // wire.
    using Progress = std::function<void(qint64 contentLength, qint64 bytesRead)>;

    // Downloads `url` into `target`. `cancel`, when given and set, aborts the transfer. An answer
    // that says or turns out to be larger than `maxBytes` (on the wire or expanded) is refused.
    static SetupDownloadResult run(const QUrl &url, const QString &target, const Progress &progress = {},
                                   const std::atomic<bool> *cancel = nullptr, int timeoutMs = kTimeoutMs,
                                   qint64 maxBytes = kMaxBytes);
};

} // namespace velkor
