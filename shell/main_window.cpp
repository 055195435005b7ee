#include "shell/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <new>

#include "shell/board_view.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace shell {

namespace {

const QString kComplete = QStringLiteral("Obrázek je kompletní!");
const QString kTitle = QStringLiteral("Vavedodov - Raderiz");

QWidget* frame(QWidget* parent, const char* name, QRect r) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    f->setGeometry(r);
    return f;
}

// Names a control for assistive technology; a name that did not change is
// not set again, as each setting tells a screen reader of a change.
void set_name(QWidget* w, const QString& name) {
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

}  // namespace

const QUrl& MainWindow::web_address() {
    static const QUrl url(QStringLiteral("https://vavedodov.example/"));
    return url;
}

MainWindow::Services MainWindow::default_services() {
    return {[](const QUrl& u) { return QDesktopServices::openUrl(u); }, Game::clock_sources(), {}};
}

MainWindow::MainWindow(shell::StartupData startup, Services services)
    : MainWindow(startup.pictures, std::move(services)) {
    take_files(std::move(startup.files));
}

MainWindow::MainWindow(const builtin::Pictures& pictures, Services services) : MainWindow(std::move(services)) {
    take_pictures(pictures);
}

MainWindow::MainWindow(Services services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(std::move(services)),
      game_(services_.shuffle_sources),
      intake_(files_.pictures, [this](std::function<void()> step) { after_files(std::move(step)); }) {
    setup_window();   // the title and the client area, of a fixed size
    setup_menu();     // Hra: Nová hra, O programu, Konec
    // Creation order is stacking order: the column's labels, lines and
    // pictures first, then the board and the button, and the intro frame and
    // the curtain on top.
    setup_column();   // the count, the preview, the link, the credits
    setup_board();    // the board, the shuffle button, the intro, the curtain
    connect_game();   // the column and the curtain follow the game
    setup_timers();   // the start-up timer
    layout()->activate();  // the window reckons its size while start-up reads
    setup_intake();   // drops, and pictures handed over
    show_column();
}

void MainWindow::setup_intake() {
    intake_.watch(this);
    connect(&intake_, &PictureIntake::added, this, &MainWindow::picture_added);
    connect(&intake_, &PictureIntake::handed_over, this, [this] {
        raise();
        activateWindow();
    });
}

void MainWindow::setup_window() {
    setObjectName("mainWindow");
    setAttribute(Qt::WA_KeyboardFocusChange);  // the focus always shows, not only after a Tab
    setWindowTitle(kTitle);
    client_ = new ui::Panel(this);
    client_->setObjectName("client");
    client_->setFixedSize(ui::px(9285), ui::px(7485));
    ui::set_background(client_, QColor(ui::kIntroGrey));
    setCentralWidget(client_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::setup_timers() {
    startup_timer_.setInterval(1000);
    connect(&startup_timer_, &QTimer::timeout, this, &MainWindow::startup_elapsed);
    startup_timer_.start();
}

// The list is empty after a failure of the settings, unless pictures were
// named on the command line.
void MainWindow::take_files(files::StartupFiles files) {
    if (!files_pending_) return;
    apply_settings(files);
    files_.pictures = std::move(files.list);
    files_pending_ = false;
    for (auto& f : std::exchange(after_files_, {})) f();
}

// Runs f now, or once the game folder's files are taken.
void MainWindow::after_files(std::function<void()> f) {
    if (files_pending_) after_files_.push_back(std::move(f));
    else f();
}

MainWindow::~MainWindow() = default;

void MainWindow::setup_menu() {
    // Access keys and the usual shortcuts; the shortcuts work from every
    // window of the program.
    QMenu* game_menu = menuBar()->addMenu(QStringLiteral("&Hra"));
    game_menu->setObjectName("gameMenu");
    QAction* new_game_action = game_menu->addAction(QStringLiteral("&Nová hra"), this, &MainWindow::open_chooser);
    new_game_action->setObjectName("newGameAction");
    new_game_action->setShortcut(QKeySequence::New);
    new_game_action->setShortcutContext(Qt::ApplicationShortcut);
    QAction* about_action = game_menu->addAction(QStringLiteral("&O programu"), this, &MainWindow::open_about_box);
    about_action->setObjectName("aboutAction");
    QAction* quit_action = game_menu->addAction(QStringLiteral("&Konec"), this, &MainWindow::quit);
    quit_action->setObjectName("quitAction");
    quit_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit_action->setShortcutContext(Qt::ApplicationShortcut);
}

void MainWindow::setup_column() {
    move_caption_ = ui::text_label(client_, "moveCaption", QStringLiteral("Počet tahů:"), ui::rect(7560, 120, 975, 375));
    move_counter_ = ui::text_label(client_, "moveCounter", QStringLiteral("0"), ui::rect(8520, 120, 735, 255));
    preview_caption_ = ui::text_label(client_, "previewCaption", QStringLiteral("Náhled:"), ui::rect(7560, 720, 1335, 255));
    credits_label_ = ui::text_label(client_, "creditsLabel", QStringLiteral("Naprogramoval:\ntým Vavedodov\nDIRIRUR 2007"),
                            ui::rect(7560, 6720, 1455, 1095));
    move_counter_->setAccessibleName(QStringLiteral("Počet tahů: 0"));
    move_caption_->hide();
    move_counter_->hide();
    preview_caption_->hide();

    const QColor text = palette().color(QPalette::WindowText);
    (new ui::Line(client_, 7440, 600, 9240, 600, text))->setObjectName("buttonRule");
    (new ui::Line(client_, 7440, 2640, 9240, 2640, text))->setObjectName("previewRule");
    (new ui::Line(client_, 7440, 6000, 9240, 6000, text))->setObjectName("linkRule");
    right_line_ = new ui::Line(client_, 7440, 7440, 7440, 0, text);
    right_line_->setObjectName("rightLine");
    bottom_line_ = new ui::Line(client_, 0, 7440, 9720, 7440, ui::colour(0x000000FF));
    bottom_line_->setObjectName("bottomLine");

    preview_ = new ui::ImageView(client_, true);
    preview_->setObjectName("preview");
    ui::place(preview_, 7560, 960, 1620, 1620);
    preview_->setAccessibleName(QStringLiteral("Bez obrázku"));
    web_link_ = new ui::ImageView(client_, false);
    web_link_->setObjectName("webLink");
    ui::place(web_link_, 7560, 6120, 1320, 465);
    web_link_->setCursor(Qt::PointingHandCursor);
    web_link_->setToolTip(web_address().toString());
    web_link_->setFocusPolicy(Qt::TabFocus);
    web_link_->set_accessible_role(QAccessible::Link);
    web_link_->setAccessibleName(QStringLiteral("Webová stránka hry"));
    web_link_->setAccessibleDescription(web_address().toString());
    connect(web_link_, &ui::ImageView::clicked, this, &MainWindow::open_web_link);
}

// What the column and the curtain show follows the game; the board's view
// listens to the game itself.
void MainWindow::connect_game() {
    connect(&game_, &Game::started, this, &MainWindow::show_column);
    connect(&game_, &Game::moved, this, &MainWindow::show_column);
    // The curtain is on screen while the draws run. The button goes, handing
    // the focus to the board, with the column: as a shuffle that fits in its
    // first slice ends, when the board already shows its new place, which
    // the focus coming in carries; else as the draws go on from the event
    // loop, when the board is covered and its place is told once it shows.
    connect(&game_, &Game::shuffle_started, curtain_, &ui::Curtain::lower_now);
    connect(&game_, &Game::shuffle_progressed, this, [this](int percent, bool shown) {
        show_column();
        if (shown) curtain_->show_progress(percent);
    });
    connect(&game_, &Game::shuffle_finished, this, &MainWindow::show_column);
    // The message is shown before the column changes: the box's own event
    // loop may start a new game, and the column then shows that one.
    connect(&game_, &Game::completed, this, [this] {
        messages::show(kComplete);
        show_column();
    });
}

void MainWindow::setup_board() {
    board_view_ = new ui::BoardView(client_, game_);
    board_view_->setObjectName("boardArea");
    ui::place(board_view_, 0, 0, 7440, 7440);
    board_view_->setAccessibleName(QStringLiteral("Hrací plocha"));

    shuffle_button_ = new QPushButton(QStringLiteral("Zamíchej políčka"), client_);
    shuffle_button_->setObjectName("shuffleButton");
    ui::place(shuffle_button_, 7560, 120, 1575, 375);
    ui::set_button_colour(shuffle_button_, Qt::white);
    shuffle_button_->hide();
    shuffle_button_->installEventFilter(this);
    connect(shuffle_button_, &QPushButton::clicked, this, &MainWindow::shuffle_clicked);

    // The intro frame fills its own background, the window's colour, which
    // shows in its last row and column beside the picture. Filled, it is
    // opaque, and what it covers (the tiles, most of the board's focus area)
    // is not painted beneath it for nothing.
    intro_frame_ = frame(client_, "introFrame", ui::rect(100, 100, 7215, 7215));
    intro_frame_->setAutoFillBackground(true);
    intro_image_ = new ui::ImageView(intro_frame_, false);
    intro_image_->setObjectName("introImage");
    intro_image_->setAccessibleName(QStringLiteral("Vavedodov, posuvná obrázková skládačka. Začněte v nabídce Hra → Nová hra"));
    ui::place(intro_image_, 0, 0, 7200, 7200);

    curtain_ = new ui::Curtain(client_);
    curtain_->setGeometry(ui::rect(0, 0, 7335, 7335));
    ui::set_background(curtain_, QApplication::palette().color(QPalette::Window));
    curtain_->hide();
    board_view_->setFocus();
    setTabOrder(shuffle_button_, board_view_);
    setTabOrder(board_view_, web_link_);
}

// When the shuffle button hides while it has the focus, the board takes it,
// so that the keys that follow play the board. While it has the focus,
// Enter presses it as Space does, and an arrow, which moves no tile then,
// leaves the focus on it.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == shuffle_button_ && e->type() == QEvent::Hide && focusWidget() == shuffle_button_) board_view_->setFocus();
    if (watched == shuffle_button_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!key->isAutoRepeat()) shuffle_button_->click();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return true;
            default:
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::take_pictures(const builtin::Pictures& p) {
    pictures_pending_ = false;
    icon_ = p.icon;
    setWindowIcon(QIcon(QPixmap::fromImage(p.icon)));
    // The intro shows once in most games: its pixels are not kept once on screen.
    const qreal ratio = p.intro.devicePixelRatio();
    intro_image_->set_picture(p.intro, [ratio] { return builtin::intro(ratio); });
    web_link_->set_picture(p.link);
    paint_first();
}

// The main window asks for the focus as it opens, so that keys reach the
// board at once. Its first paint waits for the focus, which the system gives
// a moment after the window appears: painted before, the window would be
// painted twice, the second time only for the board's focus ring, and be
// complete later. A system that keeps the focus elsewhere gets the window
// painted without the ring after focus_wait.
void MainWindow::show_centred(std::chrono::milliseconds focus_wait) {
    const bool first = !isVisible() && !first_paint_held_;
    if (first) {
        first_paint_held_ = true;
        focus_pending_ = true;
        setUpdatesEnabled(false);
    }
    ui::show_centred(this);
    if (first && !(windowHandle() && windowHandle()->handle())) {
        // The window system made no window for it (as under wine when the
        // session's desktop was first started without a display): a game
        // that nobody can see ends at once rather than run on unseen.
        console::write_error("vavedodov: the window system made no window for the game\n");
        QCoreApplication::exit(kNoWindowStatus);
        return;
    }
    activateWindow();
    if (first) QTimer::singleShot(focus_wait, this, &MainWindow::focus_settled);  // counted from the showing
}

void MainWindow::focus_settled() {
    focus_pending_ = false;
    paint_first();
}

// The whole window is painted at the next update round, which comes once the
// focus has moved into it (the news of the focus comes before the focus
// itself) and the program's own pictures are there.
void MainWindow::paint_first() {
    if (!first_paint_held_ || focus_pending_ || pictures_pending_) return;
    first_paint_held_ = false;
    setUpdatesEnabled(true);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) focus_settled();
}

// Applies each item of the settings to all its controls, in the settings'
// order; items after a failure keep the controls as they were created. The
// message a failure calls for comes before the window shows.
void MainWindow::apply_settings(const files::StartupFiles& files) {
    const files::Settings& s = files.settings.values;
    if (s.list_path) files_.list_path = *s.list_path;
    if (s.window_colour) {
        const QColor c = ui::colour(*s.window_colour);
        ui::set_background(client_, c);
        ui::set_button_colour(shuffle_button_, c);
        ui::set_background(curtain_, c);
    }
    if (s.tile_colour) board_view_->set_tile_colour(ui::colour(*s.tile_colour));
    if (s.foreground) {
        const QColor c = ui::colour(*s.foreground);
        for (QLabel* l : {move_caption_, move_counter_, credits_label_, preview_caption_}) ui::set_text_colour(l, c);
        bottom_line_->set_colour(c);
        right_line_->set_colour(c);
    }
    if (s.line_style) {
        bottom_line_->set_line_style(*s.line_style);
        right_line_->set_line_style(*s.line_style);
    }
    if (s.factor) game_.set_factor(board::parse_factor(s.factor->toStdString()));
    for (const files::Failure& why : files.skipped) messages::report(why);
    if (files.settings.message != files::SettingsMessage::none) {
        for (const files::Failure& why : files.reasons) messages::report(why);
        messages::show(files::message_text(files.settings.message));
    }
}

void MainWindow::shuffle_clicked() { game_.shuffle(); }

void MainWindow::startup_elapsed() {
    ui::set_button_colour(shuffle_button_, Qt::white);
    startup_timer_.stop();
}

void MainWindow::start_new_game(const QImage& picture, const QString& name) {
    preview_->set_picture(picture);
    preview_->setAccessibleName(name.isEmpty() ? QStringLiteral("Bez obrázku") : name);
    picture_ = QPixmap::fromImage(picture);
    const QSize board_size(ui::kBoardPixels, ui::kBoardPixels);
    if (!picture_.isNull() && picture_.deviceIndependentSize().toSize() != board_size) {
        const qreal dpr = devicePixelRatioF();
        picture_ = picture_.scaled(board_size * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture_.setDevicePixelRatio(dpr);
    }
    board_view_->set_picture(picture_);
    game_.new_game();  // drops a shuffle under way
    shuffle_button_->setFocus();  // the next step is the shuffle
}

// Shows what the game's phase says.
void MainWindow::show_column() {
    using board::Phase;
    const board::Board& board = game_.board();
    const Phase phase = board.phase;
    intro_frame_->setVisible(phase == Phase::intro);
    curtain_->setVisible(phase == Phase::shuffling);
    shuffle_button_->setVisible(board::can_shuffle(board));
    move_caption_->setVisible(phase != Phase::intro);
    preview_caption_->setVisible(phase != Phase::intro);
    move_counter_->setText(QString::number(board.moves));
    set_name(move_counter_, move_caption_->text() + QLatin1Char(' ') + move_counter_->text());
    const bool counted = board::count_shown(board);
    move_counter_->setVisible(counted);
    client_->set_read_elsewhere(move_caption_, counted);  // the counter's name reads its caption
}

// The chooser and the about box live while they are open: each is a child of
// this window, made as it opens, forgotten as it closes and deleted by the
// event loop soon after (or with this window). An opening after a close
// (Esc, then Ctrl+N at once) makes a new one.
template <class Window, class... More>
void MainWindow::open_window(QPointer<Window>& window, More&&... more) {
    if (!window) {
        window = new Window(this, *this, std::forward<More>(more)...);
        connect(window, &ui::ToolWindow::closed, this, [this, &window] {
            window = nullptr;
            window_closed();
        });
        ui::show_centred(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Before the list is read, the chooser opens all the same and says that it
// waits for the list; it steps onto the list once it is there.
void MainWindow::open_chooser() {
    const bool opened = chooser_ != nullptr;
    open_window(chooser_, services_.decode);
    if (opened) return;
    intake_.watch(chooser_);
    if (!files_pending_) {
        intake_.player_took_list();
        return;
    }
    chooser_->wait_for_list();
    after_files([this, chooser = chooser_] {
        if (!chooser || chooser != chooser_) return;
        intake_.player_took_list();
        chooser->list_read();
    });
}

// Pictures dropped or handed over joined the list: the chooser opens, or
// steps, onto the first of them, so that "Ok" plays it.
void MainWindow::picture_added() {
    const bool was_open = chooser_ != nullptr;
    open_chooser();  // a new chooser opens on the current entry
    if (was_open) chooser_->show_current();
}

void MainWindow::gather_opened_together(std::int64_t order) { intake_.gather_opened_together(order); }

void MainWindow::take_handed_over(std::int64_t order, QString folder, QStringList paths) {
    intake_.take_handed_over(order, std::move(folder), std::move(paths));
}

void MainWindow::open_about_box() { open_window(about_); }

void MainWindow::quit() {
    game_.stop();
    if (chooser_) chooser_->close();
    if (about_) about_->close();
    startup_timer_.stop();
    hide();
    QCoreApplication::exit(0);
}

// A close request from the system ends the program as "Konec" does.
void MainWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    quit();
}

void MainWindow::open_web_link() {
    if (services_.open_url) services_.open_url(web_address());  // a failure to open is ignored
}

// Runs once the closing window is gone from the screen, so that the system
// does not hand the focus on to it.
void MainWindow::window_closed() {
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;  // the program is ending
        // Another window that is open, or opened since, keeps the focus.
        const QWidget* active = QApplication::activeWindow();
        if (active && active != this && active->isVisible()) return;
        if (chooser_ || about_) return;
        activateWindow();
        raise();
        (board::can_shuffle(game_.board()) ? static_cast<QWidget*>(shuffle_button_) : board_view_)->setFocus();
    });
}

QColor MainWindow::background_colour() const { return client_->palette().color(QPalette::Window); }

// The lines of the chooser and the about box are never given a colour: window text.
QColor MainWindow::separator_colour() const { return palette().color(QPalette::WindowText); }

QColor MainWindow::caption_colour() const { return move_caption_->palette().color(QPalette::WindowText); }

}  // namespace shell
