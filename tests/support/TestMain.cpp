// Test entry: one QApplication for the whole binary, on the platform the
// suite was built for, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests must work without any display. InitGoogleTest has taken
    // its own flags out of argv by now, so ask it.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", KESTROVA_TEST_PLATFORM);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
