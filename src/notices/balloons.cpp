/*
 * Fetches the balloon counts through two background loads: m_load for BalonYaz and m_yenileme for
 * yenile, so a refresh runs apart from a running BalonYaz. Both send a copy of the record to
 * BalonGetir. On the UI thread they write the answer's captions onto the tab pages, unless the
 * current customer has changed since the request.
 */
#include "notices/balloons.h"

#include "common/localtable.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "ui/counttabwidget.h"

#include <QLocale>

namespace velkor {

QStringList balloonCaptions(const LocalTable &t, int row)
{
    static const char *const titles[] = {"=Sepet", "=Yeni Stoklar", "=Kampanyalı", "=Duyurular", "=Bakiyeler"};
    QStringList out;
    for (int i = 0; i < 5; ++i) {
        QString count;
        // A missing column counts as 0: an answer with three columns gives "0=Duyurular" and
        // "0=Bakiyeler".
        if (i < t.columnCount()) {
            if (i < 4)
                count = QString::number(t.intValue(row, i));
            else
                count = QString::number(t.realValue(row, i), 'g', QLocale::FloatingPointShortest);
        } else {
            count = QStringLiteral("0");
        }
        out << count + QString::fromUtf8(titles[i]);
    }
    return out;
}

Balloons::Balloons(BalloonTabs tabs, QObject *parent)
    : QObject(parent)
    , m_load(new BackgroundLoad(this))
    , m_yenileme(new BackgroundLoad(this))
    , m_tabs(std::move(tabs))
{}

Balloons::~Balloons() = default;

void Balloons::setLinkPause(Pause pause)
{
    m_load->setLinkPause(pause);
    m_yenileme->setLinkPause(std::move(pause));
}

void Balloons::BalonYaz(const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
                        std::function<void(std::exception_ptr)> done)
{
    iste(*m_load, bagc, bilgi, [done = std::move(done)](const LoadOutcome &outcome) {
        if (done)
            done(outcome.error);
    });
}

void Balloons::yenile(const DataSnapConnection &bagc, const TSonucBilgisi &bilgi)
{
    iste(*m_yenileme, bagc, bilgi, {});
}

void Balloons::iste(BackgroundLoad &load, const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
                    BackgroundLoad::After after)
{
    // The customer number is captured when the request starts, so the answer can be checked
    // against the customer the session acts for when it arrives.
    load.requestTable(
        bagc, QStringLiteral("balon"),
        [bilgi](TServerMethods1Client &c, LocalTable &answer) { c.BalonGetir(KopyaOlustur(bilgi), answer); },
        [this, carino = bilgi.CARINO()](std::shared_ptr<LocalTable> answer) {
            // With no current-customer function set, every answer is written.
            if (!m_currentCustomer || m_currentCustomer() == carino)
                yaz(*answer);
        },
        std::move(after));
}

void Balloons::yaz(const LocalTable &answer)
{
    for (int r = 0; r < answer.rowCount(); ++r) {
        const QStringList captions = balloonCaptions(answer, r);
        // Captions with no matching page are skipped, and a null tab widget or page leaves its
        // caption as it was.
        for (int i = 0; i < captions.size() && i < m_tabs.pages.size(); ++i)
            if (m_tabs.tabs && m_tabs.pages.at(i))
                m_tabs.tabs->setTabCaption(m_tabs.pages.at(i), captions.at(i));
    }
}

} // namespace velkor
