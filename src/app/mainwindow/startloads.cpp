#include "app/mainwindow/startloads.h"

#include "app/mainwindow/mainwindow.h"
#include "common/async.h"
#include "basket/basket.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "notices/announcements.h"
#include "notices/balloons.h"
#include "notices/banners.h"
#include "notices/openingadverts.h"
#include "link/backgroundload.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"
#include "ui/counttabwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace velkor {

// One run of steps: what is left to do and what follows it.
struct StartLoads::Run
{
    QList<QPair<QString, StartStep>> steps;
    Then then;
    int index = 0;
    QList<std::exception_ptr> errors; // of the steps that failed, in order
};

StartLoads::StartLoads(QObject *parent)
    : QObject(parent)
{}

StartLoads::~StartLoads() = default;

namespace {

// A step that does all its work at once.
StartStep immediate(std::function<void()> work)
{
    return [work = std::move(work)](StepDone done) {
        try {
            if (work)
                work();
        } catch (...) {
            done(std::current_exception());
            return;
        }
        done(nullptr);
    };
}

} // namespace

void StartLoads::add(const QString &name, StartStep step)
{
    if (!replace(name, step))
        m_steps.append({name, std::move(step)});
}

void StartLoads::add(const QString &name, std::function<void()> work)
{
    add(name, immediate(std::move(work)));
}

bool StartLoads::replace(const QString &name, StartStep step)
{
    for (auto &entry : m_steps)
        if (entry.first == name) {
            entry.second = std::move(step);
            return true;
        }
    return false;
}

bool StartLoads::replace(const QString &name, std::function<void()> work)
{
    return replace(name, immediate(std::move(work)));
}

bool StartLoads::contains(const QString &name) const
{
    return names().contains(name);
}

QStringList StartLoads::names() const
{
    QStringList out;
    for (const auto &entry : m_steps)
        out << entry.first;
    return out;
}

StartStep StartLoads::step(const QString &name) const
{
    for (const auto &entry : m_steps)
        if (entry.first == name)
            return entry.second;
    return {};
}

void StartLoads::runAll(Then then)
{
    run(names(), std::move(then));
}

void StartLoads::run(const QStringList &names, Then then)
{
    // The steps as they stand now: a step may not change the list under the running sequence.
    auto r = std::make_shared<Run>();
    for (const QString &name : names)
        for (const auto &entry : m_steps)
            if (entry.first == name && entry.second)
                r->steps.append(entry);
    r->then = std::move(then);
    if (m_current) {
        m_remembered = std::move(r);
        return;
    }
    start(std::move(r));
}

void StartLoads::start(std::shared_ptr<Run> r)
{
    m_current = std::move(r);
    next(m_current);
}

void StartLoads::next(const std::shared_ptr<Run> &r)
{
    if (r->index >= r->steps.size()) {
        end(r);
        return;
    }
    const StartStep step = r->steps.at(r->index++).second;
    QPointer<StartLoads> self(this);
    auto called = std::make_shared<bool>(false);
    StepDone done = [self, r, called](std::exception_ptr error) {
        if (*called || !self)
            return; // a step ends once
        *called = true;
        // A failing step does not keep the others from filling their part of the window.
        if (error)
            r->errors.append(error);
        self->next(r);
    };
    try {
        step(done);
    } catch (...) {
        done(std::current_exception());
    }
}

void StartLoads::end(const std::shared_ptr<Run> &r)
{
    QPointer<StartLoads> self(this);
    m_current.reset();
    if (r->then)
        r->then(r->errors.isEmpty());
    // Each different error once, after the continuation.
    QStringList shown;
    for (const std::exception_ptr &error : r->errors) {
        const QString text = errorMessage(error);
        if (shown.contains(text))
            continue;
        shown << text;
        reportUnhandledError(error);
    }
    if (self && !m_current && m_remembered)
        start(std::move(m_remembered));
}

namespace {

// The background load of one standard step, made on first use and kept by the window.
BackgroundLoad &stepLoad(TForm1 &w, const char *name)
{
    const QString objectName = QStringLiteral("yukleme_") + QLatin1String(name);
    auto *load = w.findChild<BackgroundLoad *>(objectName, Qt::FindDirectChildrenOnly);
    if (!load) {
        load = new BackgroundLoad(&w);
        load->setObjectName(objectName);
    }
    load->setLinkPause(w.baslangicYuklemeleri.linkPause);
    return *load;
}

// Ends the step when its load has ended: a link failure has shown its box and the run goes on;
// an error of the call ends the run.
BackgroundLoad::After endStep(StepDone done)
{
    return [done = std::move(done)](const LoadOutcome &outcome) { done(outcome.error); };
}

} // namespace

QStringList departmentEntries(const QString &serverText)
{
    QStringList entries;
    for (const QString &piece : serverText.split(u'|')) {
        // Blanks are every character below code 33.
        qsizetype from = 0, to = piece.size();
        while (from < to && piece.at(from).unicode() < 33)
            ++from;
        while (to > from && piece.at(to - 1).unicode() < 33)
            --to;
        entries << (piece.mid(from, to - from) == QStringLiteral("HEPSİ") ? QStringLiteral(" ") : piece);
    }
    return entries;
}

void DepartmanDoldur(TForm1 &w, StepDone done)
{
    stepLoad(w, kDepartmanDoldur)
        .request<QString>(
            w.bagc, [](TServerMethods1Client &c, QString &text) { text = c.DepartmanlariVer(); },
            [&w](QString &text) {
                const QStringList entries = departmentEntries(text);
                // Filling by program is not a choice of the user.
                const QSignalBlocker quiet(w.comdepartman);
                w.comdepartman->clear();
                w.comdepartman->addItems(entries);
                if (!entries.isEmpty())
                    w.comdepartman->setCurrentIndex(0);
            },
            endStep(std::move(done)));
}

SearchKeyActions searchKeyActions(TForm1 &w)
{
    // A hidden campaign tab (customer type 4) is not brought forward by a campaign key.
    return {.kampanya =
                [&w] {
                    if (w.sPageControl1->isPageVisible(w.skampanyali))
                        w.sPageControl1->setCurrentWidget(w.skampanyali);
                },
            .yeni = [&w] { w.sPageControl1->setCurrentWidget(w.syeniler); },
            .ara =
                [&w](const QString &text) {
                    w.araedit->setText(text);
                    w.SpeedButton2->click();
                }};
}

namespace {

// Runs `show` now when no modal window is open, else once the last one has closed (a dialog the
// user is working in, such as the order confirmation, is never covered). While a showing waits, a
// later one is the same showing.
void whenNoModalWindow(TForm1 &w, std::function<void()> show)
{
    const QString name = QStringLiteral("acilisReklamBekleyisi");
    if (w.findChild<QTimer *>(name, Qt::FindDirectChildrenOnly))
        return;
    if (!QApplication::activeModalWidget()) {
        show();
        return;
    }
    auto *wait = new QTimer(&w);
    wait->setObjectName(name);
    wait->setInterval(200);
    QObject::connect(wait, &QTimer::timeout, &w, [wait, show = std::move(show)] {
        if (QApplication::activeModalWidget())
            return;
        wait->stop();
        wait->deleteLater();
        wait->setObjectName(QString());
        show();
    });
    wait->start();
}

} // namespace

void addStandardStartLoads(TForm1 &w)
{
    w.sTabSheetduyuru->setSearchKeyActions(searchKeyActions(w));
    w.AcilisReklamGoster = [](TForm1 &f) {
        whenNoModalWindow(
            f, [&f] { AcilisReklamGoster(f._acilisadet, &f, f.bagc, f.session.copy(), searchKeyActions(f)); });
    };
    StartLoads &loads = w.baslangicYuklemeleri;
    loads.add(QLatin1String(kAnaBilgiAl), std::function<void()>([&w] { w.AnaBilgiAl(); }));
    // The banners and the scrolling text (notices/banners.h).
    auto *banners = new BannerLoads({w.GifResim1, w.RxGIFAnimator2, w.Panel5, w.RealTimeMarquee1, w.kayanyazi}, &w);
    banners->setObjectName(QStringLiteral("afisler"));
    auto bannerStep = [&w, banners](void (BannerLoads::*loader)(const DataSnapConnection &, LoadDone)) {
        return StartStep([&w, banners, loader](StepDone done) {
            banners->setLinkPause(w.baslangicYuklemeleri.linkPause);
            (banners->*loader)(w.bagc, std::move(done));
        });
    };
    loads.add(QLatin1String(kKayanYaziAl), bannerStep(&BannerLoads::KayanYaziAl));
    loads.add(QLatin1String(kBannerREsimAl), bannerStep(&BannerLoads::BannerREsimAl));
    loads.add(QLatin1String(kBannerREsimAlUst), bannerStep(&BannerLoads::BannerREsimAlUst));
    loads.add(QLatin1String(kBannerREsimAlAlt), bannerStep(&BannerLoads::BannerREsimAlAlt));
    // The advert count and the balloons (notices/openingadverts.h, notices/balloons.h).
    loads.add(QLatin1String(kAcilisReklamAdetAl), StartStep([&w](StepDone done) {
                  BackgroundLoad &load = stepLoad(w, kAcilisReklamAdetAl);
                  AcilisReklamAdetAl(load, w.bagc, w._acilisadet, w.sPageControl1, w.sTabSheetduyuru, std::move(done));
              }));
    auto *balloons =
        new Balloons({w.sPageControl1, {w.ssepet, w.syeniler, w.skampanyali, w.sTabSheetduyuru, w.sTabbakiyeler}}, &w);
    balloons->setObjectName(QStringLiteral("balonlar"));
    balloons->setCurrentCustomer([&w] { return w.sbilgi.CARINO(); });
    loads.add(QLatin1String(kBalonYaz), StartStep([&w, balloons](StepDone done) {
                  balloons->setLinkPause(w.baslangicYuklemeleri.linkPause);
                  balloons->BalonYaz(w.bagc, w.session.copy(), std::move(done));
              }));
    loads.add(QLatin1String(kDepartmanDoldur), StartStep([&w](StepDone done) { DepartmanDoldur(w, std::move(done)); }));
}

} // namespace velkor
