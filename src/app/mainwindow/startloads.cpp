#include "app/mainwindow/startloads.h"

#include "app/mainwindow/mainwindow.h"
#include "common/async.h"
#include "server/backgroundload.h"
#include "server/remotestream.h"
#include "server/servermethodsclient.h"
#include "ui/counttabwidget.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>

namespace velkor {

// One run of steps: what is left to do and what follows it.
struct StartLoads::Run
{
    QList<QPair<QString, StartStep>> steps;
    Then then;
    int index = 0;
};

StartLoads::StartLoads(QObject *parent) : QObject(parent) {}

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
        end(r, nullptr);
        return;
    }
    const StartStep step = r->steps.at(r->index++).second;
    QPointer<StartLoads> self(this);
    auto called = std::make_shared<bool>(false);
    StepDone done = [self, r, called](std::exception_ptr error) {
        if (*called || !self)
            return; // a step ends once
        *called = true;
        if (error)
            self->end(r, error);
        else
            self->next(r);
    };
    try {
        step(done);
    } catch (...) {
        done(std::current_exception());
    }
}

void StartLoads::end(const std::shared_ptr<Run> &r, std::exception_ptr error)
{
    QPointer<StartLoads> self(this);
    m_current.reset();
    if (r->then)
        r->then(!error);
    if (error)
        reportUnhandledError(error);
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

// Fetches one banner picture; an error of the call itself is swallowed (no picture then).
void bannerStep(TForm1 &w, const char *name, RemoteStream (TServerMethods1Client::*method)(),
                std::function<void(const QByteArray &)> show, StepDone done)
{
    stepLoad(w, name).request<std::optional<QByteArray>>(
        w.bagc,
        [method](TServerMethods1Client &c, std::optional<QByteArray> &bytes) {
            try {
                bytes = (c.*method)().bytes();
            } catch (...) {
                bytes.reset();
            }
        },
        [show = std::move(show)](std::optional<QByteArray> &bytes) {
            if (bytes)
                show(*bytes);
        },
        endStep(std::move(done)));
}

} // namespace

void KayanYaziAl(TForm1 &w, StepDone done)
{
    stepLoad(w, kKayanYaziAl)
        .request<QString>(
            w.bagc, [](TServerMethods1Client &c, QString &text) { text = c.KayanYaziGetir(); },
            [&w](QString &text) { w.kayanyazi->setText(text); }, endStep(std::move(done)));
}

void BannerREsimAl(TForm1 &w, StepDone done)
{
    bannerStep(
        w, kBannerREsimAl, &TServerMethods1Client::BannerResimVer,
        [&w](const QByteArray &bytes) {
            QPixmap picture;
            if (picture.loadFromData(bytes)) // otherwise the banner keeps its picture
                w.GifResim1->setPixmap(
                    picture.scaled(w.GifResim1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        },
        std::move(done));
}

void BannerREsimAlUst(TForm1 &w, StepDone done)
{
    bannerStep(
        w, kBannerREsimAlUst, &TServerMethods1Client::BannerResimVer2,
        [&w](const QByteArray &bytes) {
            QPixmap picture;
            if (picture.loadFromData(bytes)) {
                w.RxGIFAnimator2->setPixmap(picture);
                w.RxGIFAnimator2->setFixedHeight(picture.height());
            } else {
                w.RxGIFAnimator2->clear();
                w.RxGIFAnimator2->setFixedHeight(0);
            }
        },
        std::move(done));
}

void BannerREsimAlAlt(TForm1 &w, StepDone done)
{
    bannerStep(
        w, kBannerREsimAlAlt, &TServerMethods1Client::BannerResimVer3,
        [&w](const QByteArray &bytes) {
            QPixmap picture;
            if (bytes.size() <= 10 || !picture.loadFromData(bytes))
                return;
            w.RealTimeMarquee1->setPixmap(picture);
            w.RealTimeMarquee1->setFixedHeight(picture.height());
            w.RealTimeMarquee1->show();
            w.Panel5->setFixedHeight(picture.height() + 40);
        },
        std::move(done));
}

void AcilisReklamAdetAl(TForm1 &w, StepDone done)
{
    w._acilisadet = 0;
    stepLoad(w, kAcilisReklamAdetAl)
        .request<int>(
            w.bagc,
            [](TServerMethods1Client &c, int &count) {
                // An error of the call leaves no adverts.
                try {
                    count = c.AcilisReklamAdet();
                } catch (...) {
                    count = 0;
                }
            },
            [&w](int &count) {
                w._acilisadet = count;
                w.sPageControl1->setTabCaption(w.sTabSheetduyuru, QString::number(count) + QStringLiteral("=Duyurular"));
            },
            endStep(std::move(done)));
}

void BalonYaz(TForm1 &w, StepDone done)
{
    // The balloons themselves belong to the announcements screen; here the server is asked so
    // that the step keeps its place and its failure rules in the sequence.
    stepLoad(w, kBalonYaz)
        .requestTable(
            w.bagc, QStringLiteral("balon"),
            [bilgi = w.session.copy()](TServerMethods1Client &c, LocalTable &balloons) {
                c.BalonGetir(KopyaOlustur(bilgi), balloons);
            },
            {}, endStep(std::move(done)));
}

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

void addStandardStartLoads(TForm1 &w)
{
    StartLoads &loads = w.baslangicYuklemeleri;
    loads.add(QLatin1String(kAnaBilgiAl), std::function<void()>([&w] { w.AnaBilgiAl(); }));
    loads.add(QLatin1String(kKayanYaziAl), StartStep([&w](StepDone done) { KayanYaziAl(w, std::move(done)); }));
    loads.add(QLatin1String(kBannerREsimAl), StartStep([&w](StepDone done) { BannerREsimAl(w, std::move(done)); }));
    loads.add(QLatin1String(kBannerREsimAlUst),
              StartStep([&w](StepDone done) { BannerREsimAlUst(w, std::move(done)); }));
    loads.add(QLatin1String(kBannerREsimAlAlt),
              StartStep([&w](StepDone done) { BannerREsimAlAlt(w, std::move(done)); }));
    loads.add(QLatin1String(kAcilisReklamAdetAl),
              StartStep([&w](StepDone done) { AcilisReklamAdetAl(w, std::move(done)); }));
    loads.add(QLatin1String(kBalonYaz), StartStep([&w](StepDone done) { BalonYaz(w, std::move(done)); }));
    loads.add(QLatin1String(kDepartmanDoldur),
              StartStep([&w](StepDone done) { DepartmanDoldur(w, std::move(done)); }));
}

} // namespace velkor
