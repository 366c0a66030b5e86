/*
 * Turns network failures into fixed Turkish texts. netFailureText holds one text per NetFailure
 * kind, and httpStatusText names the common HTTP error statuses. replyFailureText classifies a
 * finished QNetworkReply into one of these, and errorMessage does the same for a rethrown
 * exception. A reply's HTTP error status takes precedence over its network error. An exception's
 * type chooses among the link texts, the protocol text, what() and a fixed fallback.
 */
#include "common/networkerrors.h"

#include "dbx/errors.h"

#include <QNetworkReply>

namespace velkor {

QString netFailureText(NetFailure failure, int timeoutMs)
{
    switch (failure) {
    case NetFailure::Refused:
        return QStringLiteral("Sunucuya bağlanılamadı: bağlantı reddedildi (sunucu programı çalışmıyor olabilir).");
    case NetFailure::HostNotFound:
        return QStringLiteral("Sunucu bulunamadı: adres çözülemedi (internet bağlantınızı kontrol ediniz).");
    case NetFailure::Closed:
        return QStringLiteral("Sunucu bağlantıyı kapattı.");
    case NetFailure::TimedOut:
        // Milliseconds round up to whole seconds: 1500 ms gives 2, 30000 ms gives 30, and 1 ms
        // gives 1.
        if (timeoutMs > 0)
            return QStringLiteral("Zaman aşımı: sunucu %1 saniye içinde yanıt vermedi.").arg((timeoutMs + 999) / 1000);
        return QStringLiteral("Zaman aşımı: sunucu zamanında yanıt vermedi.");
    case NetFailure::Cancelled:
        return QStringLiteral("İşlem durduruldu.");
    case NetFailure::Other:
        break;
    }
    // Other, and any value outside the listed cases, ends here with the generic network text.
    return QStringLiteral("Ağ hatası: sunucu ile bağlantı kurulamadı.");
}

QString httpStatusText(int status)
{
    QString why;
    switch (status) {
    case 400:
        why = QStringLiteral("geçersiz istek");
        break;
    case 401:
    case 403:
        why = QStringLiteral("erişim izni yok");
        break;
    case 404:
        why = QStringLiteral("dosya bulunamadı");
        break;
    case 408:
        why = QStringLiteral("istek zaman aşımına uğradı");
        break;
    case 500:
        why = QStringLiteral("sunucu hatası");
        break;
    case 502:
    case 504:
        why = QStringLiteral("ağ geçidi hatası");
        break;
    case 503:
        why = QStringLiteral("hizmet şu anda kullanılamıyor");
        break;
    default:
        break;
    }
    const QString code = QStringLiteral("HTTP %1").arg(status);
    // A known status gets its reason, e.g. 404 gives "Sunucu hata bildirdi (HTTP 404: dosya
    // bulunamadı)." An unlisted one such as 418 gives only "(HTTP 418)".
    return QStringLiteral("Sunucu hata bildirdi (%1).").arg(why.isEmpty() ? code : code + QStringLiteral(": ") + why);
}

namespace {

NetFailure replyFailure(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return NetFailure::Refused;
    case QNetworkReply::HostNotFoundError:
        return NetFailure::HostNotFound;
    case QNetworkReply::RemoteHostClosedError:
        return NetFailure::Closed;
    case QNetworkReply::TimeoutError:
    // A transfer-timeout abort therefore reads as a timeout, not as a user cancellation.
    case QNetworkReply::OperationCanceledError: // a transfer timeout aborts the reply
        return NetFailure::TimedOut;
    default:
        return NetFailure::Other;
    }
}

} // namespace

QString replyFailureText(const QNetworkReply &reply)
{
    // toInt gives 0 when the reply carries no status attribute, so the check below falls through
    // to the network error.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is checked first, so an HTTP error status is reported in place of whatever
    // network error accompanies it.
    if (status >= 400)
        return httpStatusText(status);
    if (reply.error() == QNetworkReply::NoError)
        return {};
    // No timeout length is known here, so a timeout gets the text without seconds.
    return netFailureText(replyFailure(reply.error()));
}

QString errorMessage(std::exception_ptr error)
{
    // A null pointer means no error and gives an empty text.
    if (!error)
        return {};
    try {
        // Rethrowing lets the handlers below pick the text by the exception's type, trying them in
        // order.
        std::rethrow_exception(error);
    } catch (const dbx::LinkError &e) {
        switch (e.kind()) {
        case dbx::LinkError::Refused:
            return netFailureText(NetFailure::Refused);
        case dbx::LinkError::HostNotFound:
            return netFailureText(NetFailure::HostNotFound);
        case dbx::LinkError::Closed:
            return netFailureText(NetFailure::Closed);
        case dbx::LinkError::TimedOut:
            // Only the timeout case passes the link's limit, so its text can state the seconds.
            return netFailureText(NetFailure::TimedOut, e.timeoutMs());
        case dbx::LinkError::Cancelled:
            return netFailureText(NetFailure::Cancelled);
        case dbx::LinkError::Other:
            break;
        }
        return netFailureText(NetFailure::Other);
    } catch (const dbx::ProtocolError &) {
        return QStringLiteral("Sunucudan anlaşılamayan bir cevap geldi; bağlantı kapatıldı.");
    } catch (const std::exception &e) {
        // what() is taken as UTF-8 bytes.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
}

} // namespace velkor
