#include <QApplication>
#include <gtest/gtest.h>

// One main for every test executable: widgets tests need a QApplication, and the offscreen platform
// lets them run on machines without a display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Tests find fixtures and helper programs through these.
    if (qEnvironmentVariableIsEmpty("QUILLARY_SOURCE_DIR")) {
        qputenv("QUILLARY_SOURCE_DIR", QUILLARY_TEST_SOURCE_DIR);
    }
    if (qEnvironmentVariableIsEmpty("QUILLARY_BINARY_DIR")) {
        qputenv("QUILLARY_BINARY_DIR", QUILLARY_TEST_BINARY_DIR);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillary-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
