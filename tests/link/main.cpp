// Test entry: the link's tests need an event loop (continuations, queued pushes) and the tab-load
// tests need widgets, so one QApplication on the offscreen platform serves them all.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
