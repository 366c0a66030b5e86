/*
 * Covers two small helpers. UrlKodla percent-encodes text for use as a query value.
 * firstExistingFile picks the first path in a list that is an existing file, and chromeCandidates
 * supplies the list of browser locations for the platform.
 */
#include "common/chromepath.h"
#include "common/urlcoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velkor {
namespace {

// Everything except letters, digits and -._~ is escaped byte by byte from UTF-8, % included. So
// text that is already encoded is encoded again, A%26B becoming A%2526B, and a space becomes %20
// rather than +.
TEST(UrlKodla, EscapesQueryValuesAsUtf8WithSpaceAsPercent20)
{
    struct Case
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc XYZ 09"), QStringLiteral("abc%20XYZ%2009")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("A%26B"), QStringLiteral("A%2526B")},
        {QStringLiteral("a+b&c=d/e?f#g"), QStringLiteral("a%2Bb%26c%3Dd%2Fe%3Ff%23g")},
        {QStringLiteral("-._~"), QStringLiteral("-._~")},
        {QStringLiteral("ŞİĞÜÖÇışğüöç"),
         QStringLiteral("%C5%9E%C4%B0%C4%9E%C3%9C%C3%96%C3%87%C4%B1%C5%9F%C4%9F%C3%BC%C3%B6%C3%A7")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlKodla(c.text), c.expected) << c.text.toStdString();
}

TEST(ChromeYolu, FirstExistingFileOfTheCandidatesWins)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing/chrome"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    // An existing folder is skipped, because only files count. The missing path and the folder
    // both fail before chromium wins over the later chrome.
    QDir().mkpath(folder);
    const QString second = dir.filePath(QStringLiteral("chromium"));
    const QString third = dir.filePath(QStringLiteral("chrome"));
    for (const QString &p : {second, third}) {
        // Opening for writing creates an empty file, which is enough for it to exist.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(firstExistingFile({missing, folder, second, third}), second);
    EXPECT_EQ(firstExistingFile({missing, folder}), QString());

#ifdef Q_OS_WIN
    // On Windows the list has five entries, and the install under the given user's AppData comes
    // last.
    const QStringList candidates = chromeCandidates(QStringLiteral("ahmet"));
    ASSERT_EQ(candidates.size(), 5);
    EXPECT_EQ(candidates.last(),
              QStringLiteral("C:\\Users\\ahmet\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe"));
#else
    EXPECT_TRUE(chromeCandidates(QString()).contains(QStringLiteral("/usr/bin/chromium")));
#endif
}

} // namespace
} // namespace velkor
