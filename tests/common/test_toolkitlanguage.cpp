#include "common/toolkitlanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The toolkit's texts a dealer meets: a file dialog's, a standard button's, a text field's menu.
TEST(ToolkitLanguage, FileDialogsButtonsAndTextMenusSpeakTurkish)
{
    ASSERT_TRUE(installToolkitTranslation(*QCoreApplication::instance()))
        << "no qtbase_tr catalogue in " << toolkitTranslationFolders().join(QStringLiteral(", ")).toStdString()
        << " (Debian: qt6-translations-l10n)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Farklı Kaydet"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopyala"));
}

TEST(ToolkitLanguage, NoCatalogueLeavesTheToolkitAsItIs)
{
    QTemporaryDir empty;
    EXPECT_FALSE(installToolkitTranslation(*QCoreApplication::instance(), {empty.path()}));
}

} // namespace
} // namespace velkor
