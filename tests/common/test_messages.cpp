#include "common/messages.h"
#include "common/recordingservices.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(Messages, TheStandardFormsAskTheSeamWithTheirTypeButtonsAndFocus)
{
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
    seam.answers = {Msg::ResultYes, Msg::ResultNo, Msg::ResultCancel, Msg::ResultRetry};
    EXPECT_TRUE(SoruSor(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?")));
    EXPECT_FALSE(SoruSor(QStringLiteral("?")));
    EXPECT_FALSE(SoruSor(QStringLiteral("?")));
    EXPECT_EQ(MesajGoster(QStringLiteral("x"), Msg::Warning, Msg::set(Msg::Retry) | Msg::set(Msg::Cancel), Msg::Retry),
              Msg::ResultRetry);
}

} // namespace
} // namespace velkor
