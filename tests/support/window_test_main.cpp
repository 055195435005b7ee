#include <QApplication>
#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/game_start.h"
#include "tests/support/closed_windows.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::setup_application(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new support::DeleteClosedWindows);
    // The reading threads end while the application object still stands, as
    // the game's main() ends them: a decode the last test left under way
    // would otherwise go on beside the application's end and the statics'.
    return shell::finish(RUN_ALL_TESTS());
}
