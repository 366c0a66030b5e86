#include "app/pushreload.h"

#include "app/mainwindow.h"
#include "app/startloads.h"
#include "common/async.h"

namespace velkor {

QStringList pushReloadSteps()
{
    return {QLatin1String(kAnaBilgiAl),        QLatin1String(kKayanYaziAl),     QLatin1String(kBannerREsimAl),
            QLatin1String(kBannerREsimAlUst),  QLatin1String(kBannerREsimAlAlt), QLatin1String(kAcilisReklamAdetAl),
            QLatin1String(kBalonYaz)};
}

void TForm1::GeriBildirimAlQue()
{
    // Runs from the event loop: an error must not leave it. Like any other error on the UI
    // thread it ends this reload and is shown in the error box.
    try {
        baslangicYuklemeleri.run(pushReloadSteps());
        if (AcilisReklamGoster)
            AcilisReklamGoster(*this);
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}

} // namespace velkor
