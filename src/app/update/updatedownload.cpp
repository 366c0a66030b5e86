#include "app/update/updatedownload.h"

#include "common/networkerrors.h"

#include "app/update/updatedecoder.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace velkor {
namespace {

// A cookie jar that keeps nothing, so that nothing is sent back either, not even across redirects.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

QNetworkRequest SetupDownload::request(const QUrl &url, int timeoutMs)
{
    QNetworkRequest r(url);
    r.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    // Asked for by us, so the network layer leaves the body coded; ContentDecoder undoes it.
    r.setRawHeader("Accept-Encoding", "gzip, deflate");
    r.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    r.setRawHeader("User-Agent",
                   "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/60.0.3112.32 Safari/537.36");
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setTransferTimeout(timeoutMs);
    return r;
}

SetupDownloadResult SetupDownload::run(const QUrl &url, const QString &target, const Progress &progress,
                                       const std::atomic<bool> *cancel, int timeoutMs, qint64 maxBytes)
{
    if (target.isEmpty())
        return {false, QStringLiteral("Kurulum dosyasının yeri belli değil")};
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("%1: %2").arg(target, out.errorString())};

    QNetworkAccessManager nam;
    nam.setCookieJar(new NoCookies(&nam));
    QNetworkReply *reply = nam.get(request(url, timeoutMs));

    std::unique_ptr<ContentDecoder> decoder;
    QString failure;
    qint64 received = 0; // on the wire
    qint64 written = 0;  // expanded
    const auto tooLarge = [maxBytes] {
        return QStringLiteral("Kurulum dosyası çok büyük: en çok %1 bayt alınır").arg(maxBytes);
    };

    const auto fail = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    const auto consume = [&] {
        if (!failure.isEmpty() || !reply->isOpen())
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isSuccess(status)) {
            reply->readAll(); // an error page: never part of the setup program
            return;
        }
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maxBytes)
            return fail(tooLarge());
        if (!decoder)
            decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        const QByteArray coded = reply->readAll();
        received += coded.size();
        if (received > maxBytes)
            return fail(tooLarge());
        // Expanded in small slices, so that a small compressed body that expands enormously is
        // stopped before it is held in memory.
        constexpr qsizetype kSlice = 16 * 1024;
        for (qsizetype at = 0; at < coded.size(); at += kSlice) {
            QByteArray plain;
            if (!decoder->feed(coded.mid(at, kSlice), plain))
                return fail(decoder->error());
            written += plain.size();
            if (written > maxBytes)
                return fail(tooLarge());
            if (out.write(plain) != plain.size())
                return fail(QStringLiteral("%1: %2").arg(target, out.errorString()));
        }
    };

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, consume);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 read, qint64) {
        if (!progress || !failure.isEmpty() ||
            !isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
            return;
        // The answer's own Content-Length: the network layer fills in a total at the very end
        // even when the answer never told one.
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        progress(known && length > 0 ? length : 0, read);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer cancelPoll;
    if (cancel) {
        QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
            if (cancel->load())
                fail(QStringLiteral("İndirme durduruldu"));
        });
        cancelPoll.start(50);
    }
    if (!reply->isFinished())
        loop.exec();
    cancelPoll.stop();

    consume(); // whatever is still buffered
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The server's own status first: an error page is reported by its number, not by the network
    // layer's English text for it.
    if (failure.isEmpty() && status >= 400)
        failure = httpStatusText(status);
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        // Nobody else aborts this reply: a cancelled or timed-out one ran out of time.
        const bool timedOut =
            reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
        failure = timedOut ? netFailureText(NetFailure::TimedOut, timeoutMs) : replyFailureText(*reply);
    }
    if (failure.isEmpty() && !isSuccess(status))
        failure = httpStatusText(status);
    if (failure.isEmpty()) {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && received != length)
            failure = QStringLiteral("Dosya eksik indirildi (%1/%2 bayt)").arg(received).arg(length);
    }
    if (failure.isEmpty()) {
        if (!decoder)
            decoder = std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"));
        if (!decoder->finish())
            failure = decoder->error();
    }
    reply->deleteLater();

    if (!failure.isEmpty()) {
        out.cancelWriting();
        out.commit(); // only drops the unfinished file
        return {false, failure};
    }
    if (!out.commit())
        return {false, QStringLiteral("%1: %2").arg(target, out.errorString())};
    return {true, {}};
}

} // namespace velkor
