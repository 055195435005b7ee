// A game in the current folder (a card whose photos hang, which the hung
// card's test mounts) as a process of its own: the chooser steps back and
// forth over the photos a hundred times, then on to the list's last entry,
// a photo on a working disk, then "Konec" ends the game as the program's
// main() ends it. It prints whether that photo showed ("last NAME") and the
// most threads the process ran ("threads N"). The test holds the reads until
// this process has gone, so that a process that cannot end shows.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "shell/app.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/picture_chooser.h"
#include "shell/startup_data.h"

namespace {

int threads_now() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::prepare_application();  // as the game's main() starts
    QApplication app(argc, argv);
    shell::setup_application(app);
    shell::MainWindow window(shell::read_startup());  // the settings and the list answer
    window.show_centred();
    window.open_chooser();
    auto* chooser = window.findChild<shell::PictureChooser*>();
    if (!chooser) return 2;
    auto* next = chooser->findChild<QPushButton*>(QStringLiteral("nextButton"));
    auto* previous = chooser->findChild<QPushButton*>(QStringLiteral("previousButton"));
    int most = threads_now();
    for (int step = 0; step < 100; ++step) {
        QTest::mouseClick(step % 6 < 3 ? next : previous, Qt::LeftButton);
        QCoreApplication::processEvents();
        most = std::max(most, threads_now());
    }
    for (int step = 0; step < 20; ++step) QTest::mouseClick(next, Qt::LeftButton);  // past the end stays there
    auto* preview = chooser->findChild<QWidget*>(QStringLiteral("preview"));
    const bool shown = QTest::qWaitFor([&] {
        most = std::max(most, threads_now());
        return preview->accessibleName().endsWith(QLatin1String(".jpg")) &&
               !preview->accessibleName().contains(QLatin1Char(' '));
    }, 60000);
    most = std::max(most, threads_now());
    std::printf("last %s\nthreads %d\n", shown ? qPrintable(preview->accessibleName()) : "-", most);
    std::fflush(stdout);
    // "Konec", as Ctrl+Q and the menu give it.
    QTimer::singleShot(0, &window, [&window] { window.findChild<QAction*>(QStringLiteral("quitAction"))->trigger(); });
    return shell::finish(app.exec());
}
