#include "common/displaylocale.h"

namespace velkor {

LocaleEnvironment LocaleEnvironment::current()
{
    return {qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_NUMERIC"), qEnvironmentVariable("LANG")};
}

QString numericLocaleName(const LocaleEnvironment &env)
{
    for (const QString *value : {&env.lcAll, &env.lcNumeric, &env.lang})
        if (!value->isEmpty())
            return *value;
    return {};
}

bool isUserLocaleName(const QString &name)
{
    // language[_territory][.codeset][@modifier]: only the part before the codeset says which locale.
    QString bare = name.trimmed();
    for (const QChar stop : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = bare.indexOf(stop);
        if (at >= 0)
            bare.truncate(at);
    }
    return !bare.isEmpty() && bare != QLatin1String("C") && bare != QLatin1String("POSIX");
}

QLocale chooseDisplayLocale(bool windows, const LocaleEnvironment &env, const QLocale &system)
{
    const bool machineHasOne = windows || isUserLocaleName(numericLocaleName(env));
    // A name the toolkit does not know comes out as the C locale: no better than none.
    if (machineHasOne && system.language() != QLocale::C)
        return system;
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

QLocale displayLocale()
{
#ifdef Q_OS_WIN
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    return chooseDisplayLocale(windows, LocaleEnvironment::current(), QLocale::system());
}

void applyDisplayLocale()
{
    QLocale::setDefault(displayLocale());
}

} // namespace velkor
