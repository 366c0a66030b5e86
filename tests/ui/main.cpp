// Test entry: a widget application (offscreen in the tests) so that dialogs can be shown.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    // Also when the runner lists the tests without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
