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
#include "form2.h"
#include "frmabout.h"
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

class Form1 : public QMainWindow, public GameHost {
    Q_OBJECT
public:
    // The fields that the state panel keeps below the visible area.
    struct StatePanel {
        QString soubor_seznamu;                // the list-file path, from the settings
        QString pocetmichani = QStringLiteral("1");  // the shuffle factor, as text
        QString pouzivany_obrazek = QStringLiteral("2.jpg");  // the current picture path
        pictures::PictureList seznam_obrazku;  // the picture list and its current entry
        QImage Image1;                         // the thumbnail of the current entry
    };

    using UrlOpener = std::function<bool(const QUrl&)>;
    static const QUrl& web_address();

    Form1();
    ~Form1() override;

    // Starts reading the settings, the list and the list's first picture at
    // the thumbnail's size on a thread of its own, while the window is made.
    // Form_Load then takes what was read; nothing is shown from the thread.
    static void read_ahead();

    // Start-up: prepares the tile images, reads the settings and the list.
    // Messages come before the window is shown.
    void Form_Load();
    // Shows the window centred and asks for the focus; the first paint waits
    // for the focus, at most focus_wait.
    void show_centred(std::chrono::milliseconds focus_wait = std::chrono::milliseconds(50));

    // Handlers.
    void Command1_Click();    // "Zamíchej políčka"
    void pole_Click(int k);   // the image of tile k, 1..16; a key or an accessible press on it too
    void Timer1_Timer();      // completion check, every 500 ms while playing
    void Timer2_Timer();      // one second after start-up
    void Zpet_Click();
    void Dalsi_Click();
    void newgame_Click();
    void oprogramu_Click();
    void konec_Click();
    void Image5_Click();      // the link image

    // GameHost
    pictures::PictureList& picture_list() override { return panel_.seznam_obrazku; }
    QColor background_colour() const override;
    QColor line1_colour() const override;
    QColor label6_colour() const override;
    void start_new_game(const QImage& picture, const QString& name) override;
    void window_closed() override;

    const board::Board& game() const { return b_; }
    const StatePanel& panel() const { return panel_; }
    Form2* chooser() const { return chooser_; }
    frmAbout* about() const { return about_; }
    bool timer1_running() const { return Timer1.isActive(); }
    bool timer2_running() const { return Timer2.isActive(); }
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
    void announce(const QString& text);
    void nastaveni();
    void uvodniobrazek();
    void nacteni_obrazku(std::optional<pictures::PictureLoad> ready = std::nullopt);
    void zamichej();
    void slozeni_obrazku();
    void render();

    board::Board b_;
    StatePanel panel_;
    QPixmap picture_;  // the game picture, shared by all sixteen tiles
    bool announcing_ = false;
    bool first_paint_held_ = false;  // shown, waiting for the focus before the first paint
    UrlOpener open_url_;
    ShuffleRunner shuffler_;  // a long shuffle runs between events

    QWidget* client;
    QWidget* logo;
    ui::ImageView* Image4;
    QWidget* Frame2;
    ui::ImageView* Image2;
    ui::BoardArea* board_area;                 // the board's keyboard focus, under the tiles
    std::array<ui::TileFrame*, 17> pole{};     // tile frames, index = identity
    std::array<ui::ImageView*, 17> poleobr{};  // tile images
    QPushButton* Command1;
    QLabel* Label6;
    QLabel* pocet_tahu;
    QLabel* Label8;
    QLabel* Label7;
    ui::ImageView* Image3;
    ui::ImageView* Image5;
    ui::Line* Line3;
    ui::Line* Line4;
    QTimer Timer1;
    QTimer Timer2;
    QPointer<Form2> chooser_;
    QPointer<frmAbout> about_;
};
