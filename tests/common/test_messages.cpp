/*
 * Drives the message helpers through RecordingServices. While it exists, it records each message's
 * text, type, buttons and focused button, and hands back its queued answers in order. It also logs
 * what is given to the system opener, which succeeds or fails as its flag says. The tests check
 * the fixed type and button pairs of the standard helpers, SoruSor's yes-only truth, and the
 * warning SistemdeAc gives when opening fails.
 */
#include "common/messages.h"
#include "common/recordingservices.h"
#include "common/systemopen.h"

#include <gtest/gtest.h>

#include <QDir>

namespace velkor {
namespace {

TEST(Messages, TheStandardFormsAskTheSeamWithTheirTypeButtonsAndFocus)
{
    // Button sets are bit masks: Msg::set turns one button into its bit, so Yes and No are joined
    // with |.
    const int ok = Msg::set(Msg::Ok);
    const int yesNo = Msg::set(Msg::Yes) | Msg::set(Msg::No);
    struct Case
    {
        std::function<void()> call;
        int type, buttons, focused;
    } cases[] = {
        {[] { HataMesaji(QStringLiteral("t")); }, Msg::Error, ok, Msg::Ok},
        {[] { BilgiMesaji(QStringLiteral("t")); }, Msg::Information, ok, Msg::Ok},
        {[] { UyariMesaji(QStringLiteral("t")); }, Msg::Warning, ok, Msg::Ok},
        {[] { SoruSor(QStringLiteral("t")); }, Msg::Question, yesNo, Msg::Yes},
        {[] { SoruSor(QStringLiteral("t"), Msg::No); }, Msg::Question, yesNo, Msg::No},
    };
    // A fresh recorder for each case keeps every call's record apart, which is why exactly one
    // message is expected.
    for (const Case &c : cases) {
        RecordingServices seam;
        c.call();
        ASSERT_EQ(seam.messages.size(), 1);
        EXPECT_EQ(seam.messages[0].text, QStringLiteral("t"));
        EXPECT_EQ(seam.messages[0].type, c.type);
        EXPECT_EQ(seam.messages[0].buttons, c.buttons);
        EXPECT_EQ(seam.messages[0].focused, c.focused);
    }
}

TEST(Messages, QuestionIsTrueOnlyForYesAndMesajGosterPassesTheResultThrough)
{
    RecordingServices seam;
    // Answers are used one per call in queue order. Yes makes the first question true, No and
    // Cancel make the next two false, and Retry comes back unchanged from MesajGoster.
    seam.answers = {Msg::ResultYes, Msg::ResultNo, Msg::ResultCancel, Msg::ResultRetry};
    EXPECT_TRUE(SoruSor(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?")));
    EXPECT_FALSE(SoruSor(QStringLiteral("?")));
    EXPECT_FALSE(SoruSor(QStringLiteral("?")));
    EXPECT_EQ(MesajGoster(QStringLiteral("x"), Msg::Warning, Msg::set(Msg::Retry) | Msg::set(Msg::Cancel), Msg::Retry),
              Msg::ResultRetry);
}

} // namespace
} // namespace velkor

namespace velkor {

// SistemdeAc hands the target to the opener exactly once and returns its success. On failure a
// single warning is shown: a file path is given in native separators after the
// saved-but-not-opened text, and an address is given as written after its own prefix.
TEST(Messages, WhatTheSystemCannotOpenIsToldWithTheFilesPlaceOrTheAddress)
{
    RecordingServices rec;
    const struct
    {
        QString what;
        QString told; // empty: nothing told
        bool opens;
    } cases[] = {
        {QStringLiteral("/tmp/Belgeler/stok listesi.xlsx"), QString(), true},
        {QStringLiteral("/tmp/Belgeler/stok listesi.xlsx"),
         QStringLiteral("Dosya kaydedildi ancak açılamadı:\n") +
             QDir::toNativeSeparators(QStringLiteral("/tmp/Belgeler/stok listesi.xlsx")),
         false},
        {QStringLiteral("http://www.velkorotomotiv.com.tr/"),
         QStringLiteral("Adres açılamadı:\nhttp://www.velkorotomotiv.com.tr/"), false},
    };
    for (const auto &c : cases) {
        // One recorder serves every case, so its lists and its success flag are reset at the start
        // of each pass.
        rec.messages.clear();
        rec.opened.clear();
        rec.openSucceeds = c.opens;
        EXPECT_EQ(SistemdeAc(c.what), c.opens) << c.what.toStdString();
        EXPECT_EQ(rec.opened, QStringList{c.what});
        if (c.told.isEmpty()) {
            EXPECT_TRUE(rec.messages.isEmpty()) << c.what.toStdString();
        } else {
            ASSERT_EQ(rec.messages.size(), 1) << c.what.toStdString();
            EXPECT_EQ(rec.messages[0].text, c.told);
            EXPECT_EQ(rec.messages[0].type, Msg::Warning);
        }
    }
}

} // namespace velkor
