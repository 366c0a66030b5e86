/*
 * Loads zlib by name and major version and binds one real symbol and one missing one, then tries a
 * library that does not exist. A failed bind leaves the function pointer null, turns ok() false,
 * and puts the missing symbol or library name into error().
 */
#include "common/lazylibrary.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(LazyLibrary, BindsByNameAndSaysWhatIsMissing)
{
    {
        LazyLibrary z(QStringLiteral("z"), 1);
        const char *(*version)() = nullptr;
        z.bind(version, "zlibVersion");
        ASSERT_TRUE(z.ok()) << z.error().toStdString();
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(QByteArray(version()).left(1), QByteArray("1"));

        void (*missing)() = nullptr;
        z.bind(missing, "velkor_no_such_function");
        EXPECT_EQ(missing, nullptr);
        EXPECT_FALSE(z.ok());
        EXPECT_TRUE(z.error().contains(QStringLiteral("velkor_no_such_function"))) << z.error().toStdString();
    }
    LazyLibrary none(QStringLiteral("velkor-no-such-library"), 7);
    void (*fn)() = nullptr;
    none.bind(fn, "anything");
    EXPECT_EQ(fn, nullptr);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.error().startsWith(QStringLiteral("velkor-no-such-library kitaplığı yüklenemedi")))
        << none.error().toStdString();
}
