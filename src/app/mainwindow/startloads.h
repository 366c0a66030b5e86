#pragma once
// The loads that fill the main window after the login, as an ordered list of named steps. The
// start-up runs them all; a server push reruns the push steps (pushreload.h). Screens add their
// steps, or replace a standard one, by name.
//
// A run starts each step on the UI thread once the step before it has ended; a step's server work
// runs in the background (BackgroundLoad) and the step says when it has ended. The window stays
// usable meanwhile. A run requested while another runs is remembered and started once after it
// (a later request replaces an earlier remembered one).
//
// A step carries its own failure rules: a server that cannot be reached shows the link-check
// message (once per step) and the run goes on; the banner steps and the advert count swallow
// errors of their server call. Any other error a step reports does not stop the run either: the
// steps after it still run, the run's continuation runs, then each different error is shown once
// in the error box.

#include "common/linkcheck.h"
#include "notices/searchkey.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace velkor {

class TForm1;

// Step names, in the order of the start-up.
inline constexpr const char *kAnaBilgiAl = "AnaBilgiAl";
inline constexpr const char *kKayanYaziAl = "KayanYaziAl";
inline constexpr const char *kBannerREsimAl = "BannerREsimAl";
inline constexpr const char *kBannerREsimAlUst = "BannerREsimAlUst";
inline constexpr const char *kBannerREsimAlAlt = "BannerREsimAlAlt";
inline constexpr const char *kAcilisReklamAdetAl = "AcilisReklamAdetAl";
inline constexpr const char *kBalonYaz = "BalonYaz";
inline constexpr const char *kDepartmanDoldur = "DepartmanDoldur";

// Called once by a step when it has ended; with the error that ends the run, or none.
using StepDone = std::function<void(std::exception_ptr error)>;
// A step: starts its work on the UI thread and calls `done` when the work has ended.
using StartStep = std::function<void(StepDone done)>;

class StartLoads : public QObject
{
    Q_OBJECT
public:
    explicit StartLoads(QObject *parent = nullptr);
    ~StartLoads() override;

    // Appends a step (or replaces the step of that name where it stands).
    void add(const QString &name, StartStep step);
    // A step that does all its work at once on the UI thread (an error it throws ends the run).
    void add(const QString &name, std::function<void()> work);
    // Replaces the step of that name; false when there is none.
    bool replace(const QString &name, StartStep step);
    bool replace(const QString &name, std::function<void()> work);
    bool contains(const QString &name) const;
    QStringList names() const;
    // The step of that name; empty when there is none.
    StartStep step(const QString &name) const;

    // What follows a run, on the UI thread: `completed` is false when a step reported an error.
    using Then = std::function<void(bool completed)>;
    // Runs every step in order, then `then`.
    void runAll(Then then = {});
    // Runs the named steps in the order given (names without a step are skipped), then `then`.
    void run(const QStringList &names, Then then = {});
    bool isRunning() const { return bool(m_current); }

    // The pause between link-check attempts of the standard steps (tests shorten it).
    Pause linkPause = defaultPause;

private:
    struct Run;
    void start(std::shared_ptr<Run> run);
    void next(const std::shared_ptr<Run> &run);
    void end(const std::shared_ptr<Run> &run);

    QList<QPair<QString, StartStep>> m_steps;
    std::shared_ptr<Run> m_current;
    std::shared_ptr<Run> m_remembered;
};

// What an announcement's or an advert's search key does on the main window.
SearchKeyActions searchKeyActions(TForm1 &window);

// The standard steps of the main window, in start-up order.
void addStandardStartLoads(TForm1 &window);

// The standard steps of the main window itself (the banners, the scrolling text, the adverts and
// the balloons are the notices' own, see addStandardStartLoads): each asks the server in the background (on a clone of `bagc`,
// with a copy of the session record) and changes the window's controls on the UI thread.
void DepartmanDoldur(TForm1 &window, StepDone done);

// The department list as `comdepartman` shows it: the server's "|"-separated names in order
// (empty pieces included), with "HEPSİ" standing as a single blank.
QStringList departmentEntries(const QString &serverText);

} // namespace velkor
