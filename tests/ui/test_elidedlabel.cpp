#include "ui/elidedlabel.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace velkor;

TEST(ElidedLabel, ShowsWhatFitsEndingInAnEllipsisAndFollowsTheWidth)
{
    const QString whole =
        QStringLiteral("Elif Demir Telefonu: 0532 000 00 00 email: elif.demir@bayi-ornek.example.test");
    ElidedLabel label;
    label.setText(whole);
    label.resize(200, 24);
    label.show();

    ASSERT_TRUE(label.isElided());
    const QString narrow = label.shownText();
    EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
    EXPECT_TRUE(whole.startsWith(narrow.chopped(1))) << narrow.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(narrow), label.contentsRect().width());
    EXPECT_EQ(label.text(), whole); // the whole text stays for copying and for the hint

    // What is painted is the shown text, as a plain label would paint it.
    QLabel plain;
    plain.setText(narrow);
    plain.resize(label.size());
    plain.show();
    EXPECT_EQ(label.grab().toImage(), plain.grab().toImage());

    // Wider, the cut goes; narrower again, it comes back shorter.
    label.resize(label.fontMetrics().horizontalAdvance(whole) + 10, 24);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.shownText(), whole);
    label.resize(120, 24);
    EXPECT_LT(label.shownText().size(), narrow.size());
    label.setText(QStringLiteral("AHMET"));
    EXPECT_EQ(label.shownText(), QStringLiteral("AHMET"));
}
