#include "tests/soak/soak_run.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "shell/about_box.h"
#include "shell/board_view.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/picture_chooser.h"
#include "shell/startup_data.h"
#include "tests/support/uniform.h"
#include "shell/views.h"
#include "tests/support/window_helpers.h"

namespace soak {

using shell::AboutBox;
using shell::MainWindow;
using shell::PictureChooser;
namespace messages = shell::messages;
namespace ui = shell::ui;

namespace {

const QString kComplete = QStringLiteral("Obrázek je kompletní!");

// What ends a run before its last game, with what it waited for.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void need(bool ok, const std::string& what) {
    if (!ok) throw Stuck(what);
}

// Where the keyboard is, for a run that got stuck.
std::string state() {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* focus = QApplication::focusWidget();
    return " (active window: " + (active ? active->objectName().toStdString() : std::string("none")) +
           ", focus: " + (focus ? focus->objectName().toStdString() : std::string("none")) + ")";
}

// Runs the event loop as the program runs it, closed windows deleted on the
// way, until condition holds (looked at every millisecond). The cap only
// tells a run that is stuck from one that is slow: a minute, where a step
// takes some milliseconds.
template <class F>
void run_until(F condition, const std::string& what) {
    constexpr int cap_ms = 60000;
    if (!condition()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (condition()) loop.quit();
        });
        // A timer of its own, gone with the wait: one left waiting for its
        // minute after each wait would be memory that the run holds.
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
        cap.start(cap_ms);
        poll.start(1);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    need(condition(), "waited a minute for " + what + state());
}

// The one shown of the main window's windows of a kind: the chooser or the
// about box. One that closed may wait for the event loop to delete it.
template <class Window>
Window* shown(const MainWindow& w) {
    for (Window* window : w.findChildren<Window*>())
        if (window->isVisible()) return window;
    return nullptr;
}

// A key as the player presses it: to the focused widget when it is in
// window, else to window itself.
void press(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    QTest::keyClick(target, Qt::Key(key), mods);
}

// A drop of local files as the window system hands it over from a file
// manager: enter, then drop, at a point of the window.
bool drop_on(QWidget* window, QPoint at, const QStringList& paths) {
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    return drop.isAccepted();
}

QPoint middle_of(const QWidget* control) { return control->mapTo(control->window(), control->rect().center()); }

// The arrow that slides tile k, which stands beside the hole, into it.
Qt::Key arrow_for(const board::Board& b, int k) {
    const int hole = b.hole, at = b.slot[k];
    return at == hole + 1 ? Qt::Key_Left : at == hole - 1 ? Qt::Key_Right : at == hole + 4 ? Qt::Key_Up : Qt::Key_Down;
}

// The game folder: the photos listed in seznam.txt, and a folder "karta" of
// three more to drop, named DSC_... so that no dropped photo has the name of
// the listed one beside it.
struct Folder {
    QTemporaryDir dir;
    QStringList listed;   // file names, in the list's order
    QStringList to_drop;  // file names in karta, in the order a file manager shows them

    Folder(const Config& c, const WritePhotos& write) {
        need(dir.isValid(), "a temporary folder");
        listed = write(dir.path(), c.photos, c.photo_size);
        need(listed.size() == c.photos, "the photos written");
        const QString karta = dir.filePath(QStringLiteral("karta"));
        need(QDir().mkpath(karta), "the folder karta");
        for (const QString& name : write(karta, 3, c.photo_size)) {
            const QString renamed = QString(name).replace(QStringLiteral("IMG_"), QStringLiteral("DSC_"));
            need(QFile::rename(karta + '/' + name, karta + '/' + renamed), "a photo renamed");
            to_drop << renamed;
        }
        need(to_drop.size() == 3, "the photos to drop written");
        file("seznam.txt", listed.join(QStringLiteral("\r\n")).toUtf8());
        file("Vavedodov.ini", "seznam.txt\r\n12632256,8421504,0,1,1\r\n");
    }
    void file(const char* name, const QByteArray& bytes) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        need(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), std::string("the file ") + name);
    }
};

class Player {
public:
    Player(const Config& c, const Folder& folder, MainWindow& w, Figures& f)
        : c_(c), folder_(folder), w_(w), f_(f), names_(folder.listed), draws_(1) {}

    void play_all() {
        QElapsedTimer clock;
        clock.start();
        int steps_left = c_.steps;
        for (int game = 1; game <= c_.games; ++game) {
            const int games_left = c_.games - game + 1;
            const int steps = games_left == 1 ? steps_left
                              : std::min<int>(steps_left, int(draws_() % std::uint64_t(2 * steps_left / games_left + 1)));
            steps_left -= steps;
            play(game, steps);
            f_.games = game;
            if (game == c_.memory_mark) f_.rss_mark_kib = resident_kib();
            if (c_.after_game) c_.after_game(game);
        }
        f_.seconds = double(clock.nsecsElapsed()) / 1e9;
        f_.rss_end_kib = resident_kib();
    }

private:
    // One game: the chooser, its steps (with a drop among them in every
    // drop_every-th game), Ok, the shuffle, the moves, the completion.
    void play(int game, int steps) {
        const bool keys = game % 2 == 0;  // the chooser by its keys, else by its buttons
        PictureChooser* chooser = open_chooser();
        const int drop_at = c_.drop_every > 0 && game % c_.drop_every == 0 ? steps / 2 : -1;
        for (int i = 0; i <= steps; ++i) {
            if (i == drop_at) chooser = drop(game);
            if (i < steps) step(chooser, keys);
        }
        if (keys) {
            be_active(chooser, "the chooser active");
            press(chooser, Qt::Key_Return);
        } else {
            QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        }
        run_until([&] { return !shown<PictureChooser>(w_) && w_.game().board().phase == board::Phase::ready; },
                  "the game to start on Ok");
        be_active(&w_, "the main window active again");  // a key goes nowhere meanwhile
        QTest::mouseClick(w_.findChild<QPushButton*>(QStringLiteral("shuffleButton")), Qt::LeftButton);
        run_until([&] { return w_.game().board().phase == board::Phase::playing; }, "the shuffle to end");
        solve(game);
        complete(game);
        if (c_.about_every > 0 && game % c_.about_every == 0) about(game);
    }

    PictureChooser* open_chooser() {
        press(&w_, Qt::Key_N, Qt::ControlModifier);
        run_until([&] { return shown<PictureChooser>(w_) != nullptr; }, "the chooser to open on Ctrl+N");
        PictureChooser* chooser = shown<PictureChooser>(w_);
        wait_shown(chooser);
        return chooser;
    }

    void be_active(QWidget* window, const std::string& what) {
        run_until([&] { return QApplication::activeWindow() == window; }, what);
    }

    // The chooser shows the picture of the current entry: its preview is
    // named after the photo's file only once the photo itself shows.
    void wait_shown(PictureChooser* chooser) {
        const auto* preview = chooser->findChild<ui::ImageView*>(QStringLiteral("preview"));
        need(preview != nullptr, "the chooser's preview");
        const QString& name = names_[std::size_t(current_)];
        run_until([&] { return preview->accessibleName() == name; }, "the chooser to show " + name.toStdString());
    }

    // A step back and forth over the list: on to its end, then back.
    void step(PictureChooser* chooser, bool keys) {
        if (current_ + direction_ < 0 || current_ + direction_ >= int(names_.size())) direction_ = -direction_;
        current_ += direction_;
        if (keys) {
            be_active(chooser, "the chooser active");
            press(chooser, direction_ > 0 ? Qt::Key_Right : Qt::Key_Left);
        } else {
            const char* button = direction_ > 0 ? "nextButton" : "previousButton";
            QTest::mouseClick(chooser->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        }
        wait_shown(chooser);
        ++f_.steps;
    }

    // Drops the folder karta and one photo of it in turn, on the chooser or
    // on the board below it in turn; the chooser steps onto the first
    // photo dropped. A step first when the photo shown has that name.
    PictureChooser* drop(int game) {
        PictureChooser* chooser = shown<PictureChooser>(w_);
        const bool folder = (game / c_.drop_every) % 2 == 0;
        const QString karta = folder_.dir.filePath(QStringLiteral("karta"));
        const QStringList dropped = folder ? folder_.to_drop : QStringList{folder_.to_drop[1]};
        if (names_[std::size_t(current_)] == dropped.front()) step(chooser, false);
        const bool on_chooser = (game / c_.drop_every) % 4 < 2;
        QWidget* target = on_chooser ? static_cast<QWidget*>(chooser) : &w_;
        const QPoint at = on_chooser ? middle_of(chooser->findChild<QWidget*>(QStringLiteral("preview")))
                                     : middle_of(w_.findChild<QWidget*>(QStringLiteral("boardArea")));
        need(drop_on(target, at, {folder ? karta : karta + '/' + dropped.front()}), "the drop taken");
        current_ = int(names_.size());
        names_ += dropped;
        chooser = shown<PictureChooser>(w_);
        need(chooser != nullptr, "the chooser open after a drop");
        wait_shown(chooser);
        ++f_.drops;
        return chooser;
    }

    // Moves the tiles home, in turn by an arrow key to the board and by a
    // click on the tile.
    void solve(int game) {
        auto* boardArea = w_.findChild<QWidget*>(QStringLiteral("boardArea"));
        const std::vector<int> tiles = support::solve(w_.game().board());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const int k = tiles[i];
            const std::uint64_t before = w_.game().board().moves;
            if ((i + std::size_t(game)) % 2 == 0) {
                QTest::keyClick(boardArea, arrow_for(w_.game().board(), k));
            } else {
                auto* board = w_.findChild<ui::BoardView*>(QStringLiteral("boardArea"));
                need(board != nullptr, "the board");
                const int cell = w_.game().board().slot[std::size_t(k)] - 1;
                QTest::mouseClick(board, Qt::LeftButton, {}, board->cell_rect(cell).topLeft() + QPoint(5, 5));
            }
            need(w_.game().board().moves == before + 1, "tile " + std::to_string(k) + " to move");
            ++f_.moves;
        }
        need(board::solved(w_.game().board()), "the picture whole after the solver's moves");
    }

    // The completion check finds the picture whole: by its timer in every
    // timer_every-th game, else by its handler called at once.
    void complete(int game) {
        if (c_.timer_every > 0 && game % c_.timer_every == 0)
            run_until([&] { return w_.game().board().phase == board::Phase::solved; }, "the completion check's timer");
        else
            w_.check_completion();
        need(w_.game().board().phase == board::Phase::solved, "the game solved");
        if (f_.completions == game) ++f_.completed_once;
    }

    // The about box from the menu, closed by Esc or by its OK in turn.
    void about(int game) {
        auto* action = w_.findChild<QAction*>(QStringLiteral("aboutAction"));
        need(action != nullptr, "the menu's about item");
        action->trigger();
        run_until([&] { return shown<AboutBox>(w_) != nullptr; }, "the about box");
        AboutBox* box = shown<AboutBox>(w_);
        if (game % 2 == 0) QTest::keyClick(box, Qt::Key_Escape);
        else QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        run_until([&] { return !shown<AboutBox>(w_); }, "the about box to close");
        be_active(&w_, "the main window active again");
    }

    const Config& c_;
    const Folder& folder_;
    MainWindow& w_;
    Figures& f_;
    QStringList names_;  // the file names of the list's entries, as the steps and drops make it
    int current_ = 0;    // the list's current entry
    int direction_ = 1;
    std::mt19937_64 draws_;  // the steps of each game, from a fixed seed
};

}  // namespace

long resident_kib() {
    QFile statm(QStringLiteral("/proc/self/statm"));  // "size resident shared ..." in pages
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLong() * (::sysconf(_SC_PAGESIZE) / 1024);
}

long heap_in_use_kib() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = ::mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

QStringList write_plain_photos(const QString& folder, int count, QSize size) {
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, size.width(), size.height());
        sky.setColorAt(0, QColor::fromHsv((i * 47) % 360, 120, 230));
        sky.setColorAt(1, QColor::fromHsv((i * 47 + 120) % 360, 200, 90));
        p.fillRect(image.rect(), sky);
        for (int d = 0; d < 6; ++d) {
            p.setBrush(QColor::fromHsv((i * 31 + d * 60) % 360, 180, 200));
            const int r = size.height() / (4 + d);
            p.drawEllipse(QPoint(size.width() * (d + 1) / 7, size.height() * ((i + d) % 5 + 1) / 6), r, r);
        }
        p.end();
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QImageWriter writer(QDir(folder).filePath(name), "jpeg");
        writer.setQuality(90);
        if (!writer.write(image)) return {};
        names << name;
    }
    return names;
}

Figures run(const Config& config) {
    Figures figures;
    const QString previous = QDir::currentPath();
    const messages::Sink before = messages::set_sink([&figures](const QString& text) {
        if (text == kComplete) ++figures.completions;
        else figures.other_messages << text;
    });
    try {
        const Folder folder(config, config.write_photos ? config.write_photos : WritePhotos(write_plain_photos));
        QDir::setCurrent(folder.dir.path());
        {
            // The shuffles draw from the seeds 1, 2, 3 ... in turn.
            MainWindow::Services services = MainWindow::default_services();
            services.shuffle_sources = [seed = std::make_shared<std::uint64_t>(0)] {
                return std::function<double()>(support::Uniform(++*seed));
            };
            MainWindow w(shell::read_startup(), std::move(services));
            w.show_centred();
            need(QTest::qWaitForWindowExposed(&w), "the main window shown");
            run_until([&] { return QApplication::activeWindow() == &w; }, "the main window active");
            Player(config, folder, w, figures).play_all();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(previous);
    } catch (const Stuck& e) {
        figures.failure = QString::fromStdString(e.what());
        QDir::setCurrent(previous);
    }
    messages::set_sink(before);
    return figures;
}

}  // namespace soak
