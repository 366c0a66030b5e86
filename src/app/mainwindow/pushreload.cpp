#include "app/mainwindow/pushreload.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/startloads.h"

namespace velkor {

QStringList pushReloadSteps()
{
    return {QLatin1String(kAnaBilgiAl),       QLatin1String(kKayanYaziAl),      QLatin1String(kBannerREsimAl),
            QLatin1String(kBannerREsimAlUst), QLatin1String(kBannerREsimAlAlt), QLatin1String(kAcilisReklamAdetAl),
            QLatin1String(kBalonYaz)};
}

void TForm1::GeriBildirimAlQue()
{
    // A push during a running reload (or the start loads) is remembered and runs once after it.
    // An error of a step neither skips the steps after it nor the adverts; it is shown after them.
    m_startLoads.run(pushReloadSteps(), [this](bool) { AcilisReklamGoster(); });
}

} // namespace velkor
