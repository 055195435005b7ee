// The main window: the board, the right-hand column and the menu. It makes
// its parts, lays them out and connects them to the game (Game), which
// decides; it applies the settings to its controls.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/board.h"
#include "files/picture_list.h"
#include "shell/about_box.h"
#include "shell/game.h"
#include "shell/game_host.h"
#include "shell/picture_chooser.h"
#include "shell/picture_intake.h"
#include "shell/startup_data.h"

class QLabel;
class QPushButton;

namespace shell {

namespace ui {
class BoardView;
class Curtain;
class ImageView;
class Line;
class Panel;
}  // namespace ui

class MainWindow : public QMainWindow, public GameHost {
    Q_OBJECT
public:
    // What the window keeps of the game folder; none of it is shown.
    struct GameFiles {
        QString list_path;            // the list file's path, from the settings
        files::PictureList pictures;  // the picture list and its current entry
    };

    using UrlOpener = std::function<bool(const QUrl&)>;
    static const QUrl& web_address();

    // What the window uses from outside the program.
    struct Services {
        // Opens the web address; by default the desktop's opener.
        UrlOpener open_url;
        // The numbers of each shuffle; by default seeded from the clock, or
        // from VAVEDODOV_SHUFFLE_SEED.
        Game::Sources shuffle_sources;
        // How the chooser decodes its pictures; by default as
        // pictures::load_picture does.
        PreviewLoader::Decode decode;
    };
    static Services default_services();

    // Makes the window in its intro; the program's own pictures come through
    // take_pictures, and the game folder's files through take_files. Its
    // first paint waits for the pictures.
    explicit MainWindow(Services services = default_services());
    // The same with the program's own pictures.
    explicit MainWindow(const builtin::Pictures& pictures, Services services = default_services());
    // Makes the window from what start-up read and applies the settings; a
    // message about the settings is shown before the window is.
    explicit MainWindow(shell::StartupData startup, Services services = default_services());
    ~MainWindow() override;

    // The program's exit status when the window system makes no window for
    // it: the first show_centred then ends the event loop with it.
    static constexpr int kNoWindowStatus = 3;

    // Shows the window centred and asks for the focus; the first paint waits
    // for the focus, at most focus_wait, and for the program's own pictures.
    void show_centred(std::chrono::milliseconds focus_wait = std::chrono::milliseconds(50));

    // The program's own pictures: the window's icon, the intro picture and
    // the link picture.
    void take_pictures(const builtin::Pictures& pictures);

    // What start-up read of the game folder: applies the settings (a message
    // about them shows first) and takes the list. Until then "Nová hra", a
    // drop and the pictures handed over wait for it, and the window's game
    // is the intro.
    void take_files(files::StartupFiles files);

    // What the player does.
    void shuffle_clicked();   // "Zamíchej políčka"
    void open_chooser();      // "Nová hra"
    void open_about_box();    // "O programu"
    void quit();              // "Konec"
    void open_web_link();
    // Pictures that another start of the game handed over, and this game's
    // own opened together with them (see PictureIntake); a hand-over that
    // comes as a drop brings the window to the front.
    void take_handed_over(std::int64_t order, QString folder, QStringList paths);
    void gather_opened_together(std::int64_t order);

    // The timers' handlers.
    void check_completion() { game_.check_completion(); }  // the game's tick, every 500 ms while playing
    void startup_elapsed();  // once, a second after start-up

    // GameHost
    files::PictureList& picture_list() override { return files_.pictures; }
    QColor background_colour() const override;
    QColor separator_colour() const override;
    QColor caption_colour() const override;
    const QImage& icon() const override { return icon_; }
    void start_new_game(const QImage& picture, const QString& name) override;

    // The game, read-only: its board and the events it emits.
    const Game& game() const { return game_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setup_window();
    void setup_menu();
    void setup_timers();
    void setup_column();
    void setup_board();
    void connect_game();
    void setup_intake();
    void after_files(std::function<void()> f);
    void apply_settings(const files::StartupFiles& files);
    void focus_settled();
    void paint_first();
    void show_column();
    void picture_added();
    void window_closed();
    template <class Window, class... More>
    void open_window(QPointer<Window>& window, More&&... more);

    Services services_;
    Game game_;
    GameFiles files_;
    PictureIntake intake_;  // drops on this window and the chooser, and hand-overs
    QPixmap picture_;  // the game picture
    QImage icon_;
    bool first_paint_held_ = false;  // shown, its first paint waiting
    bool focus_pending_ = false;     // for the focus, or the wait for it to pass
    bool pictures_pending_ = true;   // for the program's own pictures
    bool files_pending_ = true;  // the game folder's files are still being read
    std::vector<std::function<void()>> after_files_;  // what waits for them, in order

    ui::Panel* client_;
    QWidget* intro_frame_;
    ui::ImageView* intro_image_;
    ui::Curtain* curtain_;
    ui::BoardView* board_view_;
    QPushButton* shuffle_button_;
    QLabel* move_caption_;
    QLabel* move_counter_;
    QLabel* preview_caption_;
    QLabel* credits_label_;
    ui::ImageView* preview_;
    ui::ImageView* web_link_;
    ui::Line* bottom_line_;  // the board lines
    ui::Line* right_line_;
    QTimer startup_timer_;
    QPointer<PictureChooser> chooser_;
    QPointer<AboutBox> about_;
};

}  // namespace shell
