/*
 * Checks how the display locale is chosen and what a money amount looks like in it.
 * chooseDisplayLocale gets a Windows flag, the three locale variables and the toolkit's system
 * locale. numericLocaleName and isUserLocaleName are checked on their own. applyDisplayLocale is
 * run against the real environment and must change the process default. Each case pairs the chosen
 * language with the text formatNumber gives for one amount, so a change in either the choice or
 * the formatting shows up.
 */
#include "common/displaylocale.h"
#include "common/numbers.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Which locale the numbers are shown in, for the environments a machine may have. `system` stands
// for what the toolkit made of the machine's settings.
TEST(DisplayLocale, UserLocaleWhenTheMachineHasOneTurkishOtherwise)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale cLocale = QLocale::c();
    constexpr QLocale::Language tr = QLocale::Turkish, en = QLocale::English, de = QLocale::German;
    // Each row means: when env holds LC_ALL, LC_NUMERIC and LANG in that order, and system is what
    // the toolkit made of them, the language must be chosen. In the LC_ALL=C row the first set
    // variable decides even though the system locale is English, and C is no user locale, so
    // Turkish follows. In the Windows rows the variables do not change the result, and the system
    // settings decide.
    struct Case
    {
        const char *what;
        bool windows;
        LocaleEnvironment env;
        QLocale system;
        QLocale::Language chosen;
        const char *shown; // 18232.04 with the money pattern
    } cases[] = {
        {"nothing set", false, {}, cLocale, tr, "18.232,04"},
        {"LANG=C", false, {{}, {}, QStringLiteral("C")}, cLocale, tr, "18.232,04"},
        {"LANG=C.UTF-8", false, {{}, {}, QStringLiteral("C.UTF-8")}, cLocale, tr, "18.232,04"},
        {"LC_ALL=POSIX", false, {QStringLiteral("POSIX"), {}, QStringLiteral("de_DE.UTF-8")}, cLocale, tr, "18.232,04"},
        {"LANG=en_US.UTF-8", false, {{}, {}, QStringLiteral("en_US.UTF-8")}, english, en, "18,232.04"},
        {"LANG=de_DE", false, {{}, {}, QStringLiteral("de_DE")}, german, de, "18.232,04"},
        {"LC_NUMERIC=de_DE over LANG=C",
         false,
         {{}, QStringLiteral("de_DE.UTF-8"), QStringLiteral("C")},
         german,
         de,
         "18.232,04"},
        {"LC_ALL=C over LC_NUMERIC=en_US",
         false,
         {QStringLiteral("C"), QStringLiteral("en_US.UTF-8"), {}},
         english,
         tr,
         "18.232,04"},
        {"LC_ALL=en_US over LANG=C",
         false,
         {QStringLiteral("en_US.UTF-8"), {}, QStringLiteral("C")},
         english,
         en,
         "18,232.04"},
        {"empty LC_ALL counts as unset", false, {QString(), QStringLiteral("en_US"), {}}, english, en, "18,232.04"},
        {"a name the toolkit does not know", false, {{}, {}, QStringLiteral("xx_YY")}, cLocale, tr, "18.232,04"},
        {"Windows, English settings", true, {}, english, en, "18,232.04"},
        {"Windows, German settings", true, {{}, {}, QStringLiteral("C")}, german, de, "18.232,04"},
    };
    for (const Case &c : cases) {
        const QLocale chosen = chooseDisplayLocale(c.windows, c.env, c.system);
        EXPECT_EQ(chosen.language(), c.chosen) << c.what;
        // Turkish and German both print 18.232,04 for 18232.04, so only the language check above
        // tells those rows apart.
        EXPECT_EQ(formatNumber(18232.04, QString::fromLatin1(kMoneyPattern), chosen), QString::fromLatin1(c.shown))
            << c.what;
    }
}

TEST(DisplayLocale, LocaleNamesAsPosixReadsThem)
{
    // The first non-empty name of the three wins, which is the LC_ALL, LC_NUMERIC, LANG
    // precedence; all empty gives a null string.
    EXPECT_EQ(numericLocaleName({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), QStringLiteral("a"));
    EXPECT_EQ(numericLocaleName({{}, QStringLiteral("b"), QStringLiteral("c")}), QStringLiteral("b"));
    EXPECT_EQ(numericLocaleName({{}, {}, QStringLiteral("c")}), QStringLiteral("c"));
    EXPECT_EQ(numericLocaleName({}), QString());

    // Empty names, C and POSIX with or without an encoding or modifier suffix, and C padded with
    // spaces all mean no user locale. "Ca" passes, so the check is not a match on a leading C.
    for (const char *none : {"", "C", "POSIX", "C.UTF-8", "C.utf8", "C@euro", " C "})
        EXPECT_FALSE(isUserLocaleName(QString::fromLatin1(none))) << none;
    for (const char *real : {"tr_TR.UTF-8", "en_US", "de_DE@euro", "Ca", "tr"})
        EXPECT_TRUE(isUserLocaleName(QString::fromLatin1(real))) << real;
}

// The process's own decision reads the environment and becomes the default of every QLocale().
TEST(DisplayLocale, BareMachineGetsTurkishAsTheProcessDefault)
{
    const QByteArray oldAll = qgetenv("LC_ALL");
    const bool hadAll = qEnvironmentVariableIsSet("LC_ALL");
    // The process default and LC_ALL are saved before the change and put back before any
    // expectation runs, so a failure cannot leave C or Turkish behind for later tests.
    const QLocale oldDefault;
    qputenv("LC_ALL", "C");
    applyDisplayLocale();
    // No locale is passed here, so formatNumber uses the default that applyDisplayLocale has just
    // set.
    const QString shown = formatNumber(-18232.04, QString::fromLatin1(kMoneyPattern));
    const QLocale::Language language = QLocale().language();
    QLocale::setDefault(oldDefault);
    if (hadAll)
        qputenv("LC_ALL", oldAll);
    else
        qunsetenv("LC_ALL");

    EXPECT_EQ(language, QLocale::Turkish);
    EXPECT_EQ(shown, QStringLiteral("-18.232,04"));
}

} // namespace
} // namespace velkor
