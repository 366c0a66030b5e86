// Network failures as the user reads them: every kind of link failure in Turkish, the server's
// own messages as they came, and HTTP error statuses with their number.
#include "common/networkerrors.h"

#include "dbx/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velkor;

namespace {

// Wraps errors of different types into exception_ptr, so that one table can hold them side by
// side.
template <class E>
std::exception_ptr thrown(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// Each LinkError kind gets its own Turkish sentence, and the English detail is dropped. The
// timeout sentence gives the third argument in whole seconds, so 2000 ms reads as 2 saniye, and
// uses a general wording when no limit is given. A LinkError with no kind gets the general network
// sentence, and a ProtocolError gets the garbled-answer sentence. RemoteError and any other
// std::exception pass their own message through.
TEST(NetworkErrors, EveryLinkFailureIsSaidInTurkish)
{
    using L = dbx::LinkError;
    const struct
    {
        const char *what;
        std::exception_ptr error;
        const char *text;
    } cases[] = {
        {"refused", thrown(L(QStringLiteral("Cannot connect to h:9090: Connection refused"), L::Refused)),
         "Sunucuya bağlanılamadı: bağlantı reddedildi (sunucu programı çalışmıyor olabilir)."},
        {"host not found", thrown(L(QStringLiteral("Cannot connect to h:9090: Host not found"), L::HostNotFound)),
         "Sunucu bulunamadı: adres çözülemedi (internet bağlantınızı kontrol ediniz)."},
        {"closed", thrown(L(QStringLiteral("The connection to h:9090 was closed"), L::Closed)),
         "Sunucu bağlantıyı kapattı."},
        {"timed out", thrown(L(QStringLiteral("No reply from h:9090 within 2000 ms"), L::TimedOut, 2000)),
         "Zaman aşımı: sunucu 2 saniye içinde yanıt vermedi."},
        {"timed out, limit not known", thrown(L(QStringLiteral("x"), L::TimedOut)),
         "Zaman aşımı: sunucu zamanında yanıt vermedi."},
        {"cancelled", thrown(L(QStringLiteral("The wait for h:9090 was interrupted"), L::Cancelled)),
         "İşlem durduruldu."},
        {"another socket failure", thrown(L(QStringLiteral("Cannot read from h:9090: Network unreachable"))),
         "Ağ hatası: sunucu ile bağlantı kurulamadı."},
        {"a garbled answer", thrown(dbx::ProtocolError(QStringLiteral("Unexpected message from h"))),
         "Sunucudan anlaşılamayan bir cevap geldi; bağlantı kapatıldı."},
        // The server speaks for itself, and so does the client's own Turkish.
        {"the server's message",
         thrown(dbx::RemoteError(QStringLiteral("EDatabaseError"), QStringLiteral("Stok kilitli"))), "Stok kilitli"},
        {"any other error", thrown(std::runtime_error("Kargo firmaları okunamadı")), "Kargo firmaları okunamadı"},
    };
    for (const auto &c : cases) {
        // fromUtf8 is needed because the expected texts are narrow UTF-8 literals that contain
        // Turkish letters.
        EXPECT_EQ(errorMessage(c.error), QString::fromUtf8(c.text)) << c.what;
    }
    // A null exception_ptr gives an empty string.
    EXPECT_TRUE(errorMessage(nullptr).isEmpty());
}

// The statuses that have a Turkish reason (403, 404, 500, 503) get it in parentheses after the
// number. Any other status, such as 418, is given by number alone.
TEST(NetworkErrors, AnHttpErrorStatusIsSaidWithItsNumber)
{
    const struct
    {
        int status;
        const char *text;
    } cases[] = {
        {404, "Sunucu hata bildirdi (HTTP 404: dosya bulunamadı)."},
        {403, "Sunucu hata bildirdi (HTTP 403: erişim izni yok)."},
        {500, "Sunucu hata bildirdi (HTTP 500: sunucu hatası)."},
        {503, "Sunucu hata bildirdi (HTTP 503: hizmet şu anda kullanılamıyor)."},
        {418, "Sunucu hata bildirdi (HTTP 418)."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(httpStatusText(c.status), QString::fromUtf8(c.text)) << c.status;
}

} // namespace
