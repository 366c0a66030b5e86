#pragma once
// The workstation's external IP address, as the distributor's IP-lookup web service sees it: a
// plain HTTP GET of "ip.php" whose answer body is the address. The lookup retries until it gets
// an answer or its time is up, and a caller that may be left (the login's "Vazgeç") gives it a
// cancel flag.

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

namespace velkor {

struct DisIpAyarlari
{
    QUrl url;                     // http://<IP-lookup host>/ip.php
    int connectTimeoutMs = 15000; // connecting and sending the request
    int readTimeoutMs = 1500;     // silence while waiting for or reading the answer
    int retryPauseMs = 1000;      // after a failed attempt, before the next one
    int giveUpAfterMs = 30000;    // no answer by then: the lookup ends empty (a service that is
                                  // down or held busy must not hold the login for ever)
};

// The lookup as this build is configured (serviceConfig().ipLookupHost).
DisIpAyarlari disIpAyarlari();
// "ip.php" under the IP-lookup host: a base address ("http://ipservis.example:8080/") or a bare
// host with an optional port (see httpBase).
QUrl disIpAdresi(const QString &host);

// Lets another thread stop a running lookup. Once cancelled it stays cancelled.
class IptalBayragi
{
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Blocks until the service answers: GET `ayarlar.url`; any failure (no connection within the
// connect timeout, silence longer than the read timeout, an HTTP error status, an answer too long
// to be an address) drops the connection, waits retryPauseMs and tries again, until giveUpAfterMs
// have passed since the start (an attempt still running then is dropped too).
// Returns the body with surrounding blanks removed (possibly empty: the caller decides), or an
// empty string at once when `iptal` is cancelled, or when the time is up. Meant for a worker thread (it runs its own
// event loop while it waits). `onAttempt`, when given, hears of each attempt with its number.
QString DisIpAl(const DisIpAyarlari &ayarlar, const IptalBayragi &iptal,
                const std::function<void(int attempt)> &onAttempt = {});

} // namespace velkor
