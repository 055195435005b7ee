// The long soak run: games through the real main window over a folder of
// camera-sized photos (4000 x 3000 JPEGs made at run time, each with the
// camera's small copy), with drops among the chooser's steps. Prints the
// games, the steps, the resident memory after the first 100 games and at
// the end, and the time per game; fails when a game did not end with the
// completion shown exactly once, when the run got stuck, or when the memory
// at the end is more than 10 % above that after 100 games.
//
//   soak_bench [--games N] [--steps N] [--photos N] [--size WxH] [--report-every N] [--heap-profile]
//              [--pixmap-cache-kib N]
//
// In the sanitized build, --heap-profile prints where the memory still held
// after the last game was allocated, the largest first. --pixmap-cache-kib
// sets the limit of the toolkit's pixmap cache, where the style keeps what it
// drew of each window's controls, in place of the program's own.
//
// Headless: QT_QPA_PLATFORM=offscreen (the default here).
#include <QApplication>
#include <QDir>
#include <QPixmapCache>
#include <QStringList>

#include <cstdio>

#include "bench/photos/camera_photos.h"
#include "shell/app.h"
#include "shell/game_start.h"
#include "tests/soak/soak_run.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define SOAK_HEAP_PROFILE 1
#endif

namespace {

// The value after the option name, or fallback.
QString option(const QStringList& args, const char* name, const char* fallback) {
    const qsizetype at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString::fromLatin1(fallback);
}

double mib(long kib) { return double(kib) / 1024; }

// The threads of this process; 0 where the system does not tell.
int threads() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::setup_application(app);  // the program's style, font and caches
    const QStringList args = QApplication::arguments();
    soak::Config config;
    config.games = option(args, "--games", "1000").toInt();
    config.steps = option(args, "--steps", "10000").toInt();
    config.photos = option(args, "--photos", "12").toInt();
    const QStringList size = option(args, "--size", "4000x3000").split('x');
    config.photo_size = QSize(size.value(0).toInt(), size.value(1).toInt());
    config.write_photos = [](const QString& folder, int count, QSize s) {
        return camera_photos::write_photos(folder, count, s);
    };

    if (args.contains(QStringLiteral("--pixmap-cache-kib")))
        QPixmapCache::setCacheLimit(option(args, "--pixmap-cache-kib", "10240").toInt());
    const int every = option(args, "--report-every", "100").toInt();
    const bool profile = args.contains(QStringLiteral("--heap-profile"));
    config.after_game = [every, profile, games = config.games](int game) {
        if (every > 0 && game % every == 0)
            std::printf("after game %4d: RSS %.1f MiB, heap in use %.1f MiB, threads %d\n", game,
                        mib(soak::resident_kib()), mib(soak::heap_in_use_kib()), threads());
        std::fflush(stdout);
#ifdef SOAK_HEAP_PROFILE
        if (profile && game == games) __sanitizer_print_memory_profile(95, 25);
#endif
    };
    const soak::Figures f = soak::run(config);
    std::printf("games              %d of %d\n", f.games, config.games);
    std::printf("completions shown  %d (games with exactly one: %d)\n", f.completions, f.completed_once);
    std::printf("chooser steps      %d, drops %d, tiles moved %d\n", f.steps, f.drops, f.moves);
    std::printf("RSS after %d games %.1f MiB\n", config.memory_mark, mib(f.rss_mark_kib));
    std::printf("RSS at the end     %.1f MiB (%+.1f %%)\n", mib(f.rss_end_kib),
                f.rss_mark_kib > 0 ? 100.0 * double(f.rss_end_kib - f.rss_mark_kib) / double(f.rss_mark_kib) : 0.0);
    std::printf("time               %.1f s, %.3f s a game\n", f.seconds, f.games > 0 ? f.seconds / f.games : 0.0);
    for (const QString& m : f.other_messages) std::printf("message: %s\n", qPrintable(m));
    if (!f.failure.isEmpty()) std::printf("stuck: %s\n", qPrintable(f.failure));

    const bool complete = f.failure.isEmpty() && f.games == config.games && f.completions == f.games &&
                          f.completed_once == f.games && f.other_messages.isEmpty();
    const bool memory_kept = f.rss_mark_kib == 0 || double(f.rss_end_kib) <= 1.10 * double(f.rss_mark_kib);
    std::printf("%s\n", complete && memory_kept ? "PASS" : "FAIL");
    return shell::finish(complete && memory_kept ? 0 : 1);  // the reading threads end before the application object
}
