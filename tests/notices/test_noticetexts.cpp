// The text rules of the notices: picture text decoding, the scrolling text's markup allow-list,
// the search keys and the balloon captions.
#include "common/hexcoz.h"
#include "common/inlinehtml.h"
#include "common/localtable.h"
#include "notices/balloons.h"
#include "notices/searchkey.h"
#include "ui/counttabwidget.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Digits are read in pairs, and an odd last digit becomes a byte of its own. For example, "ABC"
// gives AB then 0C, so three digits make two bytes. Case does not matter, and empty text gives an
// empty array.
TEST(HexCoz, DecodesPairsAndAFinalSingleDigit)
{
    // Expected bytes are built with an explicit length, so the zero byte in the "ff00aB" case
    // stays in the array instead of ending it.
    const struct
    {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"89504E47", QByteArray("\x89\x50\x4E\x47", 4)},
        {"ABC", QByteArray("\xAB\x0C", 2)},
        {"ff00aB", QByteArray("\xFF\x00\xAB", 3)},
        {"7", QByteArray("\x07", 1)},
        {"", QByteArray()},
    };
    // The input text is streamed into each failure so a failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(HexCoz(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

// Blanks, a "0x" prefix and a trailing minus are refused, not skipped. Each must throw HexError.
TEST(HexCoz, NonHexIsAClearErrorNamingTheCharacter)
{
    for (const char *bad : {"8G", "ZZ00", "12 4", "0x12", "4-"}) {
        try {
            HexCoz(QString::fromLatin1(bad));
            // ADD_FAILURE is non-fatal, so the loop still tries the remaining inputs after one
            // fails to throw.
            ADD_FAILURE() << "no error for " << bad;
        } catch (const HexError &e) {
            // The message is read as UTF-8 because the expected word holds non-ASCII letters.
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QStringLiteral("onaltılık"))) << message.toStdString();
        }
    }
    // A dotless or dotted capital I is no digit either.
    EXPECT_THROW(HexCoz(QStringLiteral("İ1")), HexError);
}

// Allowed tags and attributes and named entities must come back exactly as given. A lone ampersand
// or less-than sign is escaped instead: "R&D 3 < 4" becomes "R&amp;D 3 &lt; 4".
TEST(InlineHtml, KeepsTheAllowedMarkupAndEntities)
{
    const QString text = QStringLiteral("<b>Velkor</b> &nbsp;<i>x</i> <font color=\"#c00000\" face=\"Arial\" "
                                        "size=\"5\">kampanya</font> &euro; <u>a</u>");
    // Equality with the input also shows that allowed attributes keep their order and quoting.
    EXPECT_EQ(safeInlineHtml(text), text);
    EXPECT_EQ(safeInlineHtml(QStringLiteral("<a href=\"https://velkor.example/k\">link</a>")),
              QStringLiteral("<a href=\"https://velkor.example/k\">link</a>"));
    EXPECT_EQ(safeInlineHtml(QStringLiteral("<span style=\"color:red;background-color:#ffff00\">s</span>")),
              QStringLiteral("<span style=\"color:red;background-color:#ffff00\">s</span>"));
    EXPECT_EQ(safeInlineHtml(QStringLiteral("R&D 3 < 4")), QStringLiteral("R&amp;D 3 &lt; 4"));
}

// A disallowed tag is dropped, but its text is kept. The contents of script, style, iframe and
// comments are dropped as well.
TEST(InlineHtml, HostileMarkupLosesWhatIsNotAllowed)
{
    // In the cases below, a link keeps its tag only with a followable address, and entity-encoded
    // or upper-case schemes do not slip through. Event attributes are removed. Style keeps only
    // color properties, and values with url() are dropped. A size of 99 is dropped while 5 and 7
    // stay, unquoted values are re-quoted, an unclosed link is closed, a stray closing link tag is
    // dropped and a CRLF becomes two spaces.
    const struct
    {
        const char *html;
        const char *expected;
    } cases[] = {
        {"<a href=\"javascript:alert(1)\">tıkla</a>", "tıkla"},
        {"<a href=\"jav&#x61;script:alert(1)\">x</a>", "x"},
        {"<a href=\"JAVASCRIPT:alert(1)\">x</a>", "x"},
        {"<a href=\"file:///etc/passwd\">x</a>", "x"},
        {"<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>", "x"},
        {"<a href=\"//evil.example/\">x</a>", "x"},
        {"<a href=\"http:///nohost\">x</a>", "x"},
        {"<a href=\"https://ok.example\" onclick=\"steal()\">x</a>", "<a href=\"https://ok.example\">x</a>"},
        {"<a href=\"mailto:satis@velkor.example\">yaz</a>", "<a href=\"mailto:satis@velkor.example\">yaz</a>"},
        {"<a href='https://ok.example/?a=1&b=\"2\"'>q</a>", "q"}, // quotes make no valid address
        {"<img src=\"kampanya.png\" onerror=\"x()\">resim", "resim"},
        {"<script>alert(1)</script>ok", "ok"},
        {"<SCRIPT type=x>alert(1)", ""},
        {"<style>body{display:none}</style>metin", "metin"},
        {"<!-- <a href=\"javascript:x\"> -->görünen", "görünen"},
        {"<div style=\"position:fixed;top:0\">kutu</div>", "kutu"},
        {"<span style=\"color:red;position:absolute;font-size:200px\">s</span>", "<span style=\"color:red\">s</span>"},
        {"<span style=\"background-image:url(http://x/y.png)\">s</span>", "<span>s</span>"},
        {"<font color=\"red\" onmouseover=\"x()\" size=\"99\">f</font>", "<font color=\"red\">f</font>"},
        {"<font color=\"expression(alert(1))\">f</font>", "<font>f</font>"},
        {"<table><tr><td>hücre</td></tr></table>", "hücre"},
        {"bir<br>iki<p>üç</p>", "birikiüç"},
        {"satır\r\nsonu", "satır  sonu"},
        {"<a href=\"https://ok.example\">açık kalan", "<a href=\"https://ok.example\">açık kalan</a>"},
        {"</a></b>fazla kapanış", "</b>fazla kapanış"},
        {"<iframe src=\"https://x\">içerik</iframe>son", "son"},
        {"<<b>>", "&lt;<b>&gt;"},
        // No picture from anywhere, no heading or layout-changing style.
        {"<img src=/local/file.png>yerel", "yerel"},
        {"<a href=\"https://ok.example\"><img src=\"file:///C:/x.png\"></a>", "<a href=\"https://ok.example\"></a>"},
        {"<table background=\"file:///x.png\"><tr><td>t</td></tr></table>", "t"},
        {"<span style=\"background:url(/local/file.png)\">s</span>", "<span>s</span>"},
        {"<h1>başlık</h1>", "başlık"},
        {"<font color=red size=7 style=\"font-size:20pt\">b</font>", "<font color=\"red\" size=\"7\">b</font>"},
        {"<p style=\"margin-top:200px\">kaydır</p>", "kaydır"},
    };
    // Inputs are read as UTF-8 because several cases hold Turkish letters.
    for (const auto &c : cases)
        EXPECT_EQ(safeInlineHtml(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}

TEST(InlineHtml, OnlyHttpHttpsAndMailtoAreFollowed)
{
    for (const char *ok : {"http://velkor.example", "https://velkor.example/a?b=c", "HTTPS://VELKOR.EXAMPLE",
                           "mailto:satis@velkor.example"})
        EXPECT_TRUE(isFollowableLink(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"", "javascript:alert(1)", "file:///C:/Windows/system32/calc.exe", "ftp://x.example",
                            "velkor.example", "\\\\server\\share\\a.exe", "mailto:", "http://", "vbscript:x",
                            "data:text/html,x", "C:\\a.exe", "ms-settings:"})
        EXPECT_FALSE(isFollowableLink(QString::fromLatin1(bad))) << bad;
}

TEST(SearchKey, KindsCompareExactly)
{
    const struct
    {
        QString key;
        SearchKeyKind kind;
    } cases[] = {
        {QStringLiteral("#KAMPANYA#"), SearchKeyKind::Campaign},
        {QStringLiteral("#YENİ#"), SearchKeyKind::New},
        {QStringLiteral("#YENI#"), SearchKeyKind::Search},
        {QStringLiteral(" #KAMPANYA# "), SearchKeyKind::Search},
        {QStringLiteral("#kampanya#"), SearchKeyKind::Search},
        {QStringLiteral("FREN BALATASI"), SearchKeyKind::Search},
        {QString(), SearchKeyKind::Nothing},
        {QStringLiteral("   "), SearchKeyKind::Nothing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(searchKeyKind(c.key), c.kind) << c.key.toStdString();

    // A search runs with the text as it stands, blanks included.
    QStringList done;
    // The three actions are given in the order campaign, new, search, and the search one receives
    // the text.
    const SearchKeyActions actions{[&] { done << QStringLiteral("kampanya"); }, [&] { done << QStringLiteral("yeni"); },
                                   [&](const QString &t) { done << QStringLiteral("ara:") + t; }};
    // Four keys yield three recorded actions. The blank key is Nothing and runs no action, while
    // the padded campaign key is searched with its blanks.
    for (const QString &key :
         {QStringLiteral("#KAMPANYA#"), QStringLiteral(" #KAMPANYA# "), QStringLiteral("#YENİ#"), QStringLiteral(" ")})
        aramaAnahtariniIsle(key, actions);
    EXPECT_EQ(done, (QStringList{"kampanya", "ara: #KAMPANYA# ", "yeni"}));
}

// A BalonGetir answer with the given rows.
std::shared_ptr<LocalTable> balloonAnswer(const QList<QVariantList> &rows)
{
    // The table stands in for the server's answer. Its columns are defined in the same order as
    // the captions.
    auto t = std::make_shared<LocalTable>(QStringLiteral("balon"));
    // BAKIYE is a float, so a whole value prints without decimals (3.0 as "3") while 2.5 keeps its
    // fraction.
    t->define({{.name = QStringLiteral("SEPET"), .type = FieldType::Integer},
               {.name = QStringLiteral("YENI"), .type = FieldType::Integer},
               {.name = QStringLiteral("KAMPANYA"), .type = FieldType::Integer},
               {.name = QStringLiteral("DUYURU"), .type = FieldType::Integer},
               {.name = QStringLiteral("BAKIYE"), .type = FieldType::Float}});
    // An empty list leaves a defined table with no rows.
    for (const QVariantList &r : rows)
        t->appendRow(r);
    return t;
}

TEST(Balloons, FiveCaptionsTheLastRowWinsNoRowChangesNothing)
{
    // Each caption is "value=label". Its label need not match the tab's title: the third is
    // "Kampanyalı" while its tab is titled "Kampanyalı Stoklar".
    EXPECT_EQ(balloonCaptions(*balloonAnswer({{2, 15, 7, 4, 3.0}}), 0),
              (QStringList{"2=Sepet", "15=Yeni Stoklar", "7=Kampanyalı", "4=Duyurular", "3=Bakiyeler"}));
    EXPECT_EQ(balloonCaptions(*balloonAnswer({{0, 0, 0, 0, 2.5}}), 0).last(), QStringLiteral("2.5=Bakiyeler"));

    CountTabWidget tabs;
    QList<QWidget *> pages;
    const QStringList titles{"Sepet", "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular", "Bakiyeler"};
    for (const QString &title : titles) {
        // Pages are parented to the tab widget, so they are deleted with it.
        pages << new QWidget(&tabs);
        tabs.addTab(pages.last(), title);
    }
    Balloons balloons({&tabs, pages});
    // An answer with no rows must leave every tab title as first set.
    balloons.yaz(*balloonAnswer({}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs.tabText(i), titles.at(i));

    // With two rows only the last one counts: 9, 7 and 12 appear, and 1, 3 and 5 do not.
    balloons.yaz(*balloonAnswer({{1, 2, 3, 4, 5.0}, {9, 8, 7, 6, 12.0}}));
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("9=Sepet"));
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("7=Kampanyalı"));
    EXPECT_EQ(tabs.tabText(4), QStringLiteral("12=Bakiyeler"));
}

} // namespace
} // namespace velkor
