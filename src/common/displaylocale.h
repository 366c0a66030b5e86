#pragma once
// The locale the program shows numbers, dates and sorted lists in, decided in this one place.
//
// The program speaks Turkish only, but amounts follow the user's own locale where the machine
// really has one: always on Windows (the user's regional settings), and elsewhere when the
// environment names one. A bare machine (no locale, or the C/POSIX locale) would otherwise show
// "18,232.04"; it gets Turkish, "18.232,04".
//
//     applyDisplayLocale();  // once at process start; every QLocale() afterwards is the decision

#include <QLocale>
#include <QString>

namespace velkor {

// The environment variables that name the numeric locale on POSIX systems.
struct LocaleEnvironment
{
    QString lcAll;     // LC_ALL
    QString lcNumeric; // LC_NUMERIC
    QString lang;      // LANG

    static LocaleEnvironment current();
};

// The numeric locale the environment names, read as POSIX does: the first of LC_ALL, LC_NUMERIC,
// LANG that is set and not empty wins. Empty when none is.
QString numericLocaleName(const LocaleEnvironment &env);

// True when `name` is a real locale: not empty, and neither C nor POSIX (with any codeset or
// modifier, e.g. "C.UTF-8").
bool isUserLocaleName(const QString &name);

// The decision. `system` is the locale the toolkit made of the machine's settings; it is taken on
// Windows, and elsewhere when the environment names a real locale that the toolkit knows (not
// the C locale). Otherwise Turkish (Turkey).
QLocale chooseDisplayLocale(bool windows, const LocaleEnvironment &env, const QLocale &system);

// The decision for this process and machine.
QLocale displayLocale();

// Makes displayLocale() the default locale of the process (QLocale::setDefault).
void applyDisplayLocale();

} // namespace velkor
