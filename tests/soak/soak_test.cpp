// The soak run, short: a few dozen games and a few hundred chooser steps
// through the real main window. Each game ends with the completion shown
// exactly once; in the sanitized build, LeakSanitizer checks the process as
// it ends. Memory and time are the long run's business (bench/soak).
#include <gtest/gtest.h>

#include "tests/support/qstring_print.h"
#include "tests/soak/soak_run.h"

namespace {

TEST(Soak, EveryGameEndsCompleteExactlyOnce) {
    soak::Config config;
    config.games = 30;
    config.steps = 300;
    config.photos = 6;
    config.photo_size = {640, 480};
    config.drop_every = 5;
    config.about_every = 4;
    config.timer_every = 10;
    const soak::Figures f = soak::run(config);
    EXPECT_EQ(f.failure, QString());
    EXPECT_EQ(f.games, config.games);
    EXPECT_EQ(f.completions, config.games);
    EXPECT_EQ(f.completed_once, config.games);
    EXPECT_GE(f.steps, config.steps);
    EXPECT_LE(f.steps, config.steps + f.drops);  // a drop may take a step first
    EXPECT_EQ(f.drops, config.games / config.drop_every);
    EXPECT_EQ(f.other_messages, QStringList());
}

}  // namespace
