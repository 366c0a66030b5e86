// What the search box lets through: the conversion table and the capitals.
#include "searchbar.h"

#include "catalogue/searchtext.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(SearchText, EveryTurkishLetterOfTheTableBecomesItsPlainForm)
{
    const struct
    {
        char16_t typed;
        char converted;
    } table[] = {{u'ğ', 'g'}, {u'ü', 'u'}, {u'ş', 's'}, {u'ö', 'o'}, {u'ç', 'c'}, {u'Ğ', 'G'},
                 {u'Ü', 'U'}, {u'Ş', 'S'}, {u'İ', 'I'}, {u'Ö', 'O'}, {u'Ç', 'C'}, {u'ı', 'I'}};
    for (const auto &c : table)
        EXPECT_EQ(AramaKarakteriCevir(QChar(c.typed)), QLatin1Char(c.converted)) << int(c.typed);
    // Anything else passes unchanged, Enter included.
    for (char16_t other : {u'a', u'Z', u'5', u'-', u' ', u'é', u'\r'})
        EXPECT_EQ(AramaKarakteriCevir(QChar(other)), QChar(other)) << int(other);
}

TEST(SearchText, TheBoxShowsCapitalsWithoutTheDottedI)
{
    EXPECT_EQ(AramaMetni(QStringLiteral("şı")), QStringLiteral("SI"));
    EXPECT_EQ(AramaMetni(QStringLiteral("fren balatası")), QStringLiteral("FREN BALATASI"));
    EXPECT_EQ(AramaMetni(QStringLiteral("ÇAĞRI iç")), QStringLiteral("CAGRI IC"));
    EXPECT_EQ(AramaMetni(QStringLiteral("0 986-494.X")), QStringLiteral("0 986-494.X"));
}

TEST(SearchText, TypingSheThenDotlessIShowsSI)
{
    test::StockListWindow w;
    test::typeText(w.araedit, QStringLiteral("ş"));
    EXPECT_EQ(w.araedit->text(), QStringLiteral("S"));
    test::typeText(w.araedit, QStringLiteral("ı"));
    EXPECT_EQ(w.araedit->text(), QStringLiteral("SI"));
    // In the middle of the text the character lands where the cursor stands.
    w.araedit->setCursorPosition(1);
    test::typeText(w.araedit, QStringLiteral("ğ"));
    EXPECT_EQ(w.araedit->text(), QStringLiteral("SGI"));
}

} // namespace
} // namespace velkor
