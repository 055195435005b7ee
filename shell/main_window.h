// The main window: the board, the right-hand column, the menu and the state
// panel. It holds no rules of its own: it renders the board value, forwards
// clicks to it and applies the settings to its controls.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

#include "board.h"
#include "picture_chooser.h"
#include "about_box.h"
#include "game_host.h"
#include "loader.h"
#include "picture_list.h"
#include "shuffle_runner.h"

class QLabel;
class QPushButton;

namespace ui {
class BoardArea;
class ImageView;
class Line;
class TileFrame;
}  // namespace ui

class MainWindow : public QMainWindow, public GameHost {
    Q_OBJECT
public:
    // The fields that the state panel keeps below the visible area.
    struct GameFiles {
        QString list_path;                // the list-file path, from the settings
        QString shuffle_factor = QStringLiteral("1");  // the shuffle factor, as text
        QString picture_path = QStringLiteral("2.jpg");  // the current picture path
        pictures::PictureList pictures;  // the picture list and its current entry
        QImage thumbnail;                         // the thumbnail of the current entry
    };

    using UrlOpener = std::function<bool(const QUrl&)>;
    static const QUrl& web_address();

    MainWindow();
    ~MainWindow() override;

    // Starts reading the settings, the list and the list's first picture at
    // the thumbnail's size on a thread of its own, while the window is made.
    // load then takes what was read; nothing is shown from the thread.
    static void read_ahead();

    // Start-up: prepares the tile images, reads the settings and the list.
    // Messages come before the window is shown.
    void load();
    // Shows the window centred and asks for the focus; the first paint waits
    // for the focus, at most focus_wait.
    void show_centred(std::chrono::milliseconds focus_wait = std::chrono::milliseconds(50));

    // Handlers.
    void shuffle_clicked();    // "Zamíchej políčka"
    void tile_clicked(int k);   // the image of tile k, 1..16; a key or an accessible press on it too
    void check_completion();      // completion check, every 500 ms while playing
    void startup_elapsed();      // one second after start-up
    void previous_picture();
    void next_picture();
    void open_chooser();
    void open_about_box();
    void quit();
    void open_web_link();      // the link image

    // GameHost
    pictures::PictureList& picture_list() override { return files_.pictures; }
    QColor background_colour() const override;
    QColor separator_colour() const override;
    QColor caption_colour() const override;
    void start_new_game(const QImage& picture, const QString& name) override;
    void window_closed() override;

    const board::Board& game() const { return b_; }
    const GameFiles& files() const { return files_; }
    PictureChooser* chooser() const { return chooser_; }
    AboutBox* about() const { return about_; }
    bool completion_check_running() const { return completionCheck.isActive(); }
    bool startup_timer_running() const { return startupTimer.isActive(); }
    const ShuffleRunner& shuffler() const { return shuffler_; }
    void set_url_opener(UrlOpener opener) { open_url_ = std::move(opener); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setup_menu();
    void setup_column();
    void setup_board();
    void arrow_key(Qt::Key key);
    void paint_first();
    void apply_settings();
    void place_builtin_pictures();
    void load_thumbnail_of_current(std::optional<pictures::PictureLoad> ready = std::nullopt);
    void shuffle();
    void lay_out_picture();
    void render();

    board::Board b_;
    GameFiles files_;
    QPixmap picture_;  // the game picture, shared by all sixteen tiles
    bool announcing_ = false;
    bool first_paint_held_ = false;  // shown, waiting for the focus before the first paint
    UrlOpener open_url_;
    ShuffleRunner shuffler_;  // a long shuffle runs between events

    QWidget* client;
    QWidget* introFrame;
    ui::ImageView* introImage;
    QWidget* curtain;
    ui::ImageView* backdrop;
    ui::BoardArea* boardArea;                 // the board's keyboard focus, under the tiles
    std::array<ui::TileFrame*, 17> tileFrames{};     // tile frames, index = identity
    std::array<ui::ImageView*, 17> tileImages{};  // tile images
    QPushButton* shuffleButton;
    QLabel* moveCaption;
    QLabel* moveCounter;
    QLabel* previewCaption;
    QLabel* creditsLabel;
    ui::ImageView* preview;
    ui::ImageView* webLink;
    ui::Line* bottomLine;
    ui::Line* rightLine;
    QTimer completionCheck;
    QTimer startupTimer;
    QPointer<PictureChooser> chooser_;
    QPointer<AboutBox> about_;
};
