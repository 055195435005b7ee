// The main window: the board, the right-hand column and the menu. It holds no
// rules of its own: it draws what the board's phase says, forwards clicks and
// keys to the board and applies the settings to its controls.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>
#include <optional>

#include "shell/about_box.h"
#include "board/board.h"
#include "shell/game_host.h"
#include "shell/opened_together.h"
#include "shell/picture_chooser.h"
#include "shell/picture_drops.h"
#include "files/picture_list.h"
#include "shell/shuffle_runner.h"
#include "shell/startup_data.h"

class QLabel;
class QPushButton;

namespace shell {

namespace ui {
class BoardView;
class ImageView;
class Line;
class Panel;
}  // namespace ui

class MainWindow : public QMainWindow, public GameHost {
    Q_OBJECT
public:
    // What the window keeps of the game folder; none of it is shown.
    struct GameFiles {
        QString list_path;                                  // the list file's path, from the settings
        QString shuffle_factor = QStringLiteral("1");       // as the settings write it
        files::PictureList pictures;                        // the picture list and its current entry
    };

    using UrlOpener = std::function<bool(const QUrl&)>;
    static const QUrl& web_address();

    // Makes the window in its intro with the program's own pictures; the
    // game folder's files come later, through take_files.
    explicit MainWindow(const builtin::Pictures& pictures);
    // Makes the window from what start-up read and applies the settings; a
    // message about the settings is shown before the window is.
    explicit MainWindow(shell::StartupData startup);
    ~MainWindow() override;

    // Shows the window centred and asks for the focus; the first paint waits
    // for the focus, at most focus_wait.
    void show_centred(std::chrono::milliseconds focus_wait = std::chrono::milliseconds(50));

    // What start-up read of the game folder: applies the settings (a message
    // about them shows first) and takes the list. Until then "Nová hra", a
    // drop and the pictures handed over wait for it, and the window's game
    // is the intro.
    void take_files(files::StartupFiles files);

    // What the player does.
    void shuffle_clicked();   // "Zamíchej políčka"
    board::Move tile_clicked(int k); // tile k, 1..16, by a click, a key or an accessible press
    void open_chooser();      // "Nová hra"
    void open_about_box();    // "O programu"
    void quit();              // "Konec"
    void open_web_link();
    // Pictures dropped on a window (see PictureDrops).
    void add_pictures(std::vector<QString> pictures);
    // Pictures that another start of the game handed over (see
    // picture_handoff.h): its paths, relative ones taken from its folder;
    // order is when that start was made. After gather_opened_together, they
    // join the pictures this game was started with, in the order of the
    // starts, until the player opens the chooser; otherwise they come as a
    // drop does, and the window comes to the front.
    void take_handed_over(std::int64_t order, QString folder, QStringList paths);
    // This game was started with pictures at order, by a file manager that
    // may start it again for each of the other photos chosen with them.
    void gather_opened_together(std::int64_t order);

    // The timers' handlers.
    void check_completion();  // every 500 ms while playing
    void startup_elapsed();   // once, a second after start-up

    // GameHost
    files::PictureList& picture_list() override { return files_.pictures; }
    QColor background_colour() const override;
    QColor separator_colour() const override;
    QColor caption_colour() const override;
    const QImage& icon() const override { return icon_; }
    void start_new_game(const QImage& picture, const QString& name) override;

    // The game, read-only: what the board's view and the tests read.
    const board::Board& game() const { return board_; }
    void set_url_opener(UrlOpener opener) { open_url_ = std::move(opener); }
    // The shuffle's numbers in [0, 1); by default seeded from the clock.
    void set_shuffle_source(std::function<std::function<double()>()> make) { make_source_ = std::move(make); }
    // How the choosers opened from now on decode their pictures; by default
    // as pictures::load_picture does.
    void set_picture_decoder(PreviewLoader::Decode decode) { decode_ = std::move(decode); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setup_window();
    void setup_menu();
    void setup_timers();
    void after_files(std::function<void()> f);
    void setup_column();
    void setup_board();
    void show_builtin_pictures(const builtin::Pictures& p);
    void apply_settings(const files::StartupFiles& files);
    void arrow_key(Qt::Key key);
    void paint_first();
    void shuffle();
    void window_closed();
    void render();
    template <class Window, class... More>
    void open_window(QPointer<Window>& window, More&&... more);

    board::Board board_;
    GameFiles files_;
    QPixmap picture_;  // the game picture, shared by all sixteen tiles
    QImage icon_;
    bool first_paint_held_ = false;  // shown, waiting for the focus before the first paint
    UrlOpener open_url_;
    std::function<std::function<double()>()> make_source_;
    PreviewLoader::Decode decode_;  // empty: the chooser's own
    ShuffleRunner shuffler_;  // a long shuffle runs between events
    PictureDrops drops_;      // on this window and the chooser
    std::optional<OpenedTogether> together_;  // while the photos opened together gather
    bool files_pending_ = true;  // the game folder's files are still being read
    std::vector<std::function<void()>> after_files_;  // what waits for them, in order

    ui::Panel* client;
    QWidget* introFrame;
    ui::ImageView* introImage;
    QWidget* curtain;                               // covers the board while it is shuffled
    ui::BoardView* boardView;
    QPushButton* shuffleButton;
    QLabel* moveCaption;
    QLabel* moveCounter;
    QLabel* previewCaption;
    QLabel* creditsLabel;
    ui::ImageView* preview;
    ui::ImageView* webLink;
    ui::Line* bottomLine;  // the board lines
    ui::Line* rightLine;
    QTimer completionCheck;
    QTimer startupTimer;
    QPointer<PictureChooser> chooser_;
    QPointer<AboutBox> about_;
};

}  // namespace shell
