#include "app/login/externalip.h"

#include "app/startup/serviceconfig.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velkor {
namespace {

// An address is a few dozen characters; a longer answer is some other page.
constexpr qint64 kMaxAnswerBytes = 4096;
// How often a waiting lookup looks at its cancel flag.
constexpr int kCancelPollMs = 25;

enum class Outcome { Answered, Failed, Over }; // Over: cancelled or out of time

// The lookup ends when it is cancelled or its time is up.
bool over(const IptalBayragi &iptal, const QDeadlineTimer &giveUp)
{
    return iptal.isCancelled() || giveUp.hasExpired();
}

Outcome attempt(QNetworkAccessManager &http, const DisIpAyarlari &ayarlar, const IptalBayragi &iptal,
                const QDeadlineTimer &giveUp, QByteArray &body)
{
    QNetworkRequest request(ayarlar.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    std::unique_ptr<QNetworkReply> reply(http.get(request));

    bool tooLong = false;
    QEventLoop loop;
    QTimer silence; // connect timeout until the request is out, then the read timeout
    silence.setSingleShot(true);
    QObject::connect(&silence, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &silence, [&] { silence.start(ayarlar.readTimeoutMs); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &silence, [&] {
        silence.start(ayarlar.readTimeoutMs);
        if (reply->bytesAvailable() > kMaxAnswerBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, reply.get(), [&] {
        if (over(iptal, giveUp))
            reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    silence.start(ayarlar.connectTimeoutMs);
    cancelPoll.start(kCancelPollMs);
    if (!reply->isFinished())
        loop.exec();

    if (over(iptal, giveUp))
        return Outcome::Over;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || tooLong || status < 200 || status > 299)
        return Outcome::Failed;
    body = reply->readAll();
    return body.size() > kMaxAnswerBytes ? Outcome::Failed : Outcome::Answered;
}

// Waits `ms`, looking at the flag and the time now and then; false when the lookup is over.
bool pause(int ms, const IptalBayragi &iptal, const QDeadlineTimer &giveUp)
{
    for (int waited = 0; waited < ms; waited += kCancelPollMs) {
        if (over(iptal, giveUp))
            return false;
        QThread::msleep(std::min(kCancelPollMs, ms - waited));
    }
    return !over(iptal, giveUp);
}

} // namespace

QUrl disIpAdresi(const QString &host)
{
    return QUrl(httpBase(host.trimmed())).resolved(QUrl(QStringLiteral("ip.php")));
}

DisIpAyarlari disIpAyarlari()
{
    DisIpAyarlari a;
    a.url = disIpAdresi(serviceConfig().ipLookupHost);
    return a;
}

QString DisIpAl(const DisIpAyarlari &ayarlar, const IptalBayragi &iptal, const std::function<void(int)> &onAttempt)
{
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy); // the service is asked directly, as the earlier client did
    const QDeadlineTimer giveUp(ayarlar.giveUpAfterMs);
    for (int n = 1;; ++n) {
        if (over(iptal, giveUp))
            return {};
        if (onAttempt)
            onAttempt(n);
        QByteArray body;
        switch (attempt(http, ayarlar, iptal, giveUp, body)) {
        case Outcome::Answered:
            return QString::fromUtf8(body).trimmed();
        case Outcome::Over:
            return {};
        case Outcome::Failed:
            break;
        }
        http.clearConnectionCache(); // the next attempt starts on a new connection
        if (!pause(ayarlar.retryPauseMs, iptal, giveUp))
            return {};
    }
}

} // namespace velkor
