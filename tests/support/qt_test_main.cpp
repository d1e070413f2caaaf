// The test programs of the Qt layers need one application object for the
// whole run (fonts, pixmaps, widgets); gtest's own main does not make one.
#include <gmock/gmock.h>

#ifdef QT_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    // The tests need no screen. Without this a plain `ctest` on a machine
    // without a display aborts in the application's constructor, and so does
    // the test listing that ctest runs first (--gtest_list_tests), which the
    // tests' own environment settings never reach.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
