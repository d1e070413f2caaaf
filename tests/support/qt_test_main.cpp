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
    ::testing::InitGoogleMock(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
