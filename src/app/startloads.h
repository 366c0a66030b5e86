#pragma once
// The loads that fill the main window after the login, as an ordered list of named steps. The
// start-up runs them all, one after the other, on one worker; a server push reruns the first
// seven on the UI thread (pushreload.h). Screens that own a load replace its step by name.
//
// A step carries its own failure rules: a server that cannot be reached shows the link-check
// message (once per step) and the step returns; the banner steps and the advert count swallow
// errors of their server call. Any other error a step throws ends the run at that step.

#include "common/linkcheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

struct StartLoad
{
    QString name;
    std::function<void()> run;
};

class StartLoads
{
public:
    // Appends a step (or replaces the step of that name where it stands).
    void add(const QString &name, std::function<void()> run);
    // Replaces the step of that name; false when there is none.
    bool replace(const QString &name, std::function<void()> run);
    bool contains(const QString &name) const;
    QStringList names() const;

    // Runs every step in order on the calling thread. An error of a step goes on to the caller
    // and the steps after it do not run.
    void runAll() const;
    // Runs the named steps in the order given; names without a step are skipped.
    void run(const QStringList &names) const;

    // The pause between link-check attempts of the standard steps (tests shorten it).
    Pause linkPause = defaultPause;

private:
    QList<StartLoad> m_steps;
};

// The standard steps of the main window, in start-up order.
void addStandardStartLoads(TForm1 &window);

// The standard steps themselves. Each works from any thread: server calls on a private clone of
// `bagc` with the link check's message, control changes on the UI thread (waited for).
void KayanYaziAl(TForm1 &window);
void BannerREsimAl(TForm1 &window);
void BannerREsimAlUst(TForm1 &window);
void BannerREsimAlAlt(TForm1 &window);
void AcilisReklamAdetAl(TForm1 &window);
void BalonYaz(TForm1 &window);
void DepartmanDoldur(TForm1 &window);

// The department list as `comdepartman` shows it: the server's "|"-separated names in order
// (empty pieces included), with "HEPSİ" standing as a single blank.
QStringList departmentEntries(const QString &serverText);

} // namespace velkor
