/*
 * Runs the window tests, offscreen unless QT_QPA_PLATFORM is already set; the variable must be set
 * before QApplication is made, which reads it.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "shell/app.h"
#include "tests/support/closed_windows.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::setup_application(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new support::DeleteClosedWindows);
    return RUN_ALL_TESTS();
}
