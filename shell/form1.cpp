#include "form1.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <bit>
#include <future>
#include <random>

#include "builtin.h"
#include "form2.h"
#include "frmabout.h"
#include "loader.h"
#include "messages.h"
#include "startup.h"
#include "twips.h"
#include "views.h"

namespace {

constexpr QRgb kGrey = 0xC0C0C0;
constexpr int kBoardPixels = 480;      // the picture area, 7200 twips
constexpr int kThumbnailPixels = 97;   // the state panel's thumbnail, 1455 twips

QWidget* frame(QWidget* parent, const char* name, QRect r) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    f->setGeometry(r);
    return f;
}

// Where slot s (1..16) lies, as a player reads it.
QString place(int slot) {
    return QStringLiteral("řádek %1, sloupec %2").arg((slot - 1) / 4 + 1).arg((slot - 1) % 4 + 1);
}

// Names a control for assistive technology; a name that did not change is
// not set again, as each setting tells a screen reader of a change.
void set_name(QWidget* w, const QString& name) {
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

// A uniform source in [0, 1), seeded from the seconds since midnight.
std::function<double()> clock_source() {
    const double seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    auto gen = std::make_shared<std::mt19937_64>(std::bit_cast<std::uint64_t>(seconds));
    return [gen] { return double((*gen)() >> 11) * 0x1.0p-53; };
}

// Centres a window's frame on its screen, at the size it shows at: a pending
// layout is applied first (a main window takes its fixed size only then), and
// the frame counts with its title bar and border once the system has put them on.
void centre(QWidget* w) {
    if (w->layout()) w->layout()->activate();
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect r(QPoint(), w->frameGeometry().size());
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
}

void show_centred(QWidget* w) {
    centre(w);
    const QSize before = w->frameGeometry().size();
    w->show();
    if (w->frameGeometry().size() != before) centre(w);
}

// What read_ahead() read: the start-up files, and the thumbnail of the
// list's first picture when the settings read fully and the list has one.
struct ReadAhead {
    pictures::StartupFiles files;
    QString path;  // the picture read, empty when none was
    qreal dpr = 1.0;
    pictures::PictureLoad thumbnail{pictures::Loaded::failed, {}};
};

std::future<ReadAhead>& read_ahead_pending() {
    static std::future<ReadAhead> f;
    return f;
}

pictures::PictureLoad load_thumbnail(const QString& path, qreal dpr) {
    return pictures::load_picture(path, QSize(kThumbnailPixels, kThumbnailPixels) * dpr, dpr);
}

ReadAhead read_files(qreal dpr) {
    ReadAhead r;
    r.files = pictures::read_startup_files();
    r.dpr = dpr;
    if (r.files.settings.message != pictures::SettingsMessage::none || r.files.list.current() < 0) return r;
    const std::optional<QString> path = r.files.list.current_path();
    if (!path) return r;
    r.path = *path;
    r.thumbnail = load_thumbnail(r.path, dpr);
    return r;
}

}  // namespace

const QUrl& Form1::web_address() {
    static const QUrl url(QStringLiteral("https://vavedodov.example/"));
    return url;
}

Form1::Form1()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      open_url_([](const QUrl& u) { return QDesktopServices::openUrl(u); }) {
    setObjectName("Form1");
    setAttribute(Qt::WA_KeyboardFocusChange);  // the focus always shows, not only after a Tab
    setWindowTitle(QStringLiteral("Vavedodov - Raderiz"));
    client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(ui::px(9285), ui::px(7485));
    ui::set_background(client, QColor(kGrey));
    setCentralWidget(client);
    setup_menu();
    // Creation order is stacking order: images, labels and lines first, then
    // the frames and the button, and the intro frame and the curtain on top.
    setup_column();
    setup_board();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    Timer2.start();
}

Form1::~Form1() {
    delete chooser_;
    delete about_;
}

void Form1::setup_menu() {
    // Access keys and the usual shortcuts; the shortcuts work from every
    // window of the program.
    QMenu* hra = menuBar()->addMenu(QStringLiteral("&Hra"));
    hra->setObjectName("hra");
    QAction* newgame = hra->addAction(QStringLiteral("&Nová hra"), this, &Form1::newgame_Click);
    newgame->setObjectName("newgame");
    newgame->setShortcut(QKeySequence::New);
    newgame->setShortcutContext(Qt::ApplicationShortcut);
    QAction* oprogramu = hra->addAction(QStringLiteral("&O programu"), this, &Form1::oprogramu_Click);
    oprogramu->setObjectName("oprogramu");
    QAction* konec = hra->addAction(QStringLiteral("&Konec"), this, &Form1::konec_Click);
    konec->setObjectName("konec");
    konec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    konec->setShortcutContext(Qt::ApplicationShortcut);
}

void Form1::setup_column() {
    Image2 = new ui::ImageView(client, false);
    Image2->setObjectName("Image2");
    ui::place(Image2, 0, 0, 7200, 7200);
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label6 = ui::text_label(client, "Label6", QStringLiteral("Počet tahů:"), ui::rect(7560, 120, 975, 375));
    pocet_tahu = ui::text_label(client, "pocet_tahu", QStringLiteral("0"), ui::rect(8520, 120, 735, 255));
    Label8 = ui::text_label(client, "Label8", QStringLiteral("Náhled:"), ui::rect(7560, 720, 1335, 255));
    Label7 = ui::text_label(client, "Label7", QStringLiteral("Naprogramoval:\ntým Vavedodov\nDIRIRUR 2007"),
                            ui::rect(7560, 6720, 1455, 1095));
    pocet_tahu->setAccessibleName(QStringLiteral("Počet tahů: 0"));
    Label6->hide();
    pocet_tahu->hide();
    Label8->hide();

    const QColor text = palette().color(QPalette::WindowText);
    (new ui::Line(client, 7440, 600, 9240, 600, text))->setObjectName("Line8");
    (new ui::Line(client, 7440, 2640, 9240, 2640, text))->setObjectName("Line5");
    (new ui::Line(client, 7440, 6000, 9240, 6000, text))->setObjectName("Line7");
    Line4 = new ui::Line(client, 7440, 7440, 7440, 0, text);
    Line4->setObjectName("Line4");
    Line3 = new ui::Line(client, 0, 7440, 9720, 7440, ui::colour(0x000000FF));
    Line3->setObjectName("Line3");

    Image3 = new ui::ImageView(client, true);
    Image3->setObjectName("Image3");
    ui::place(Image3, 7560, 960, 1620, 1620);
    Image3->setAccessibleName(QStringLiteral("Bez obrázku"));
    Image5 = new ui::ImageView(client, false);
    Image5->setObjectName("Image5");
    ui::place(Image5, 7560, 6120, 1320, 465);
    Image5->setCursor(Qt::PointingHandCursor);
    Image5->setToolTip(web_address().toString());
    Image5->setFocusPolicy(Qt::TabFocus);
    Image5->setAccessibleRole(QAccessible::Link);
    Image5->setAccessibleName(QStringLiteral("Webová stránka hry"));
    Image5->setAccessibleDescription(web_address().toString());
    connect(Image5, &ui::ImageView::clicked, this, &Form1::Image5_Click);
}

void Form1::setup_board() {
    // Frames paint their own face, not the window's colour showing through.
    const QColor frame_colour = QApplication::palette().color(QPalette::Window);
    board_area = new ui::BoardArea(client);
    board_area->setObjectName("board_area");
    ui::place(board_area, 0, 0, 7440, 7440);
    board_area->setAccessibleName(QStringLiteral("Hrací plocha"));
    connect(board_area, &ui::BoardArea::arrow, this, &Form1::arrow_key);
    for (int k = 1; k <= board::kTiles; ++k) {
        const board::Point at = board::home(k);
        pole[k] = new ui::TileFrame(client, k == board::kEmptyTile);
        pole[k]->setObjectName(QStringLiteral("pole%1").arg(k));
        pole[k]->setGeometry(ui::rect(at.left, at.top, board::kPitch, board::kPitch));
        ui::set_background(pole[k], k == 2 ? QColor(kGrey) : frame_colour);
        poleobr[k] = new ui::ImageView(pole[k], false);
        poleobr[k]->setObjectName(QStringLiteral("pole%1obr").arg(k));
        connect(poleobr[k], &ui::ImageView::clicked, this, [this, k] { pole_Click(k); });
        connect(pole[k], &ui::TileFrame::pressed, this, [this, k] { pole_Click(k); });
    }

    Command1 = new QPushButton(QStringLiteral("Zamíchej políčka"), client);
    Command1->setObjectName("Command1");
    ui::place(Command1, 7560, 120, 1575, 375);
    ui::set_button_colour(Command1, Qt::white);
    Command1->hide();
    Command1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    // The intro frame fills its own background, the window's colour, which
    // shows in its last row and column beside the picture. Filled, it is
    // opaque, and what it covers (the tiles and their images, Image2, most of
    // the board's focus area) is not painted beneath it for nothing.
    logo = frame(client, "logo", ui::rect(100, 100, 7215, 7215));
    logo->setAutoFillBackground(true);
    Image4 = new ui::ImageView(logo, false);
    Image4->setObjectName("Image4");
    ui::place(Image4, 0, 0, 7200, 7200);

    Frame2 = frame(client, "Frame2", ui::rect(0, 0, 7335, 7335));
    ui::set_background(Frame2, frame_colour);
    Frame2->hide();
    board_area->setFocus();
    setTabOrder(Command1, board_area);
    setTabOrder(board_area, Image5);
}

// When the shuffle button hides while it has the focus, the board takes it,
// so that the keys that follow play the board.
bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Command1 && e->type() == QEvent::Hide && focusWidget() == Command1) board_area->setFocus();
    return QMainWindow::eventFilter(watched, e);
}

void Form1::read_ahead() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    read_ahead_pending() = std::async(std::launch::async, read_files, screen ? screen->devicePixelRatio() : 1.0);
}

void Form1::Form_Load() {
    for (int k = 1; k <= board::kTiles; ++k) poleobr[k]->resize(kBoardPixels, kBoardPixels);
    nastaveni();
    uvodniobrazek();
}

// Puts the built-in pictures in place, last before the window shows: they are
// decoded on another thread while the window is made and the settings read.
// The window reckons its size first (it measures the menu's text in the fonts
// that another thread lists), while the pictures get ready.
void Form1::uvodniobrazek() {
    layout()->activate();
    const builtin::Pictures& p = builtin::pictures();
    setWindowIcon(QIcon(QPixmap::fromImage(p.icon)));
    Image4->setPicture(p.intro);
    Image5->setPicture(p.link);
}

// The main window asks for the focus as it opens, so that keys reach the
// board at once. Its first paint waits for the focus, which the system gives
// a moment after the window appears: painted before, the window would be
// painted twice, the second time only for the board's focus ring, and be
// complete later. A system that keeps the focus elsewhere gets the window
// painted without the ring after focus_wait.
void Form1::show_centred(std::chrono::milliseconds focus_wait) {
    const bool first = !isVisible() && !first_paint_held_;
    if (first) {
        first_paint_held_ = true;
        setUpdatesEnabled(false);
    }
    ::show_centred(this);
    activateWindow();
    if (first) QTimer::singleShot(focus_wait, this, &Form1::paint_first);  // counted from the showing
}

// The whole window is painted at the next update round, which comes once the
// focus has moved into it: the news of the focus comes before the focus itself.
void Form1::paint_first() {
    if (!first_paint_held_) return;
    first_paint_held_ = false;
    setUpdatesEnabled(true);
}

void Form1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) paint_first();
}

// Applies each item of the settings to all its controls, in the settings'
// order; items after a failure keep the controls as they were created.
void Form1::nastaveni() {
    std::optional<ReadAhead> ahead;
    if (read_ahead_pending().valid()) ahead = read_ahead_pending().get();
    pictures::StartupFiles files = ahead ? std::move(ahead->files) : pictures::read_startup_files();
    const pictures::Settings& s = files.settings.values;
    if (s.list_path) panel_.soubor_seznamu = *s.list_path;
    if (s.window_colour) {
        const QColor c = ui::colour(*s.window_colour);
        ui::set_background(client, c);
        ui::set_button_colour(Command1, c);
        ui::set_background(Frame2, c);
    }
    if (s.tile_colour)
        for (int k = 1; k <= board::kTiles; ++k) ui::set_background(pole[k], ui::colour(*s.tile_colour));
    if (s.foreground) {
        const QColor c = ui::colour(*s.foreground);
        ui::set_text_colour(Label6, c);
        ui::set_text_colour(pocet_tahu, c);
        Line3->setColour(c);
        Line4->setColour(c);
        ui::set_text_colour(Label7, c);
        ui::set_text_colour(Label8, c);
    }
    if (s.line_style) {
        Line3->setStyle(*s.line_style);
        Line4->setStyle(*s.line_style);
    }
    if (s.factor) panel_.pocetmichani = *s.factor;
    if (files.settings.message != pictures::SettingsMessage::none) {
        messages::show(pictures::message_text(files.settings.message));
        return;
    }
    panel_.seznam_obrazku = std::move(files.list);
    if (panel_.seznam_obrazku.current() < 0) return;
    // The thumbnail read ahead serves if it is of this picture at this window's ratio.
    if (ahead && ahead->dpr == devicePixelRatioF() && ahead->path == panel_.seznam_obrazku.current_path())
        nacteni_obrazku(std::move(ahead->thumbnail));
    else
        nacteni_obrazku();
}

// A picture that cannot be read leaves the thumbnail as it was. The picture
// may come ready, read already at the thumbnail's size.
void Form1::nacteni_obrazku(std::optional<pictures::PictureLoad> ready) {
    const std::optional<QString> path = panel_.seznam_obrazku.current_path();
    panel_.pouzivany_obrazek = path.value_or(QString());
    if (!path) return;  // too long to name any file: a picture that cannot be read
    const pictures::PictureLoad r = ready ? std::move(*ready) : load_thumbnail(*path, devicePixelRatioF());
    if (r.status != pictures::Loaded::failed) panel_.Image1 = r.image;
}

void Form1::Zpet_Click() {
    if (panel_.seznam_obrazku.current() > 0 && panel_.seznam_obrazku.previous()) nacteni_obrazku();
}

void Form1::Dalsi_Click() {
    const auto last = std::ptrdiff_t(panel_.seznam_obrazku.size()) - 1;
    if (panel_.seznam_obrazku.current() < last && panel_.seznam_obrazku.next()) nacteni_obrazku();
}

// Only a shown button shuffles: an accessible press clicks a hidden button
// too, and would shuffle a game under way.
void Form1::Command1_Click() {
    if (b_.button_shown) zamichej();
}

void Form1::zamichej() {
    Command1->hide();
    Frame2->show();
    Frame2->raise();
    Frame2->repaint();  // the curtain is on screen while the loop runs
    shuffler_.start(b_, board::parse_factor(panel_.pocetmichani.toStdString()), clock_source(), Frame2, [this] {
        Frame2->hide();
        render();
    });
}

// While the intro picture or the curtain covers the board no click reaches a
// tile, so neither does a key or an accessible press.
void Form1::pole_Click(int k) {
    const board::Phase now = board::phase(b_);
    if (now == board::Phase::intro || now == board::Phase::shuffling) return;
    if (!board::click(b_, k)) return;
    render();
    announce(pole[k]->accessibleName() + QStringLiteral(". ") + pocet_tahu->accessibleName());
}

// An arrow moves the tile that lies on the far side of the hole, as a click on it.
void Form1::arrow_key(Qt::Key key) {
    using board::Slide;
    const Slide d = key == Qt::Key_Left    ? Slide::left
                    : key == Qt::Key_Right ? Slide::right
                    : key == Qt::Key_Up    ? Slide::up
                                           : Slide::down;
    if (const int k = board::tile_sliding(b_, d)) pole_Click(k);
}

// Tells assistive technology what just happened. The board carries the news
// in its description and after its name: a change of the focused control's
// name is what screen readers speak, and every setting of it is sent, the
// same text twice too.
void Form1::announce(const QString& text) {
    board_area->setAccessibleDescription(text);
    board_area->setAccessibleName(QStringLiteral("Hrací plocha: ") + text);
}

// A modal box runs its own event loop, so a tick can arrive while it is open;
// `announcing_` keeps one completion to one message.
void Form1::Timer1_Timer() {
    if (announcing_ || !board::completion_due(b_)) return;
    announcing_ = true;
    announce(QStringLiteral("Obrázek je kompletní!"));
    messages::show(QStringLiteral("Obrázek je kompletní!"));
    announcing_ = false;
    board::finish_completion(b_);
    render();
}

void Form1::Timer2_Timer() {
    ui::set_button_colour(Command1, Qt::white);
    Timer2.stop();
}

void Form1::start_new_game(const QImage& picture, const QString& name) {
    shuffler_.abandon();  // a new game drops a shuffle under way
    Frame2->hide();
    Image3->setPicture(picture);
    Image3->setAccessibleName(name.isEmpty() ? QStringLiteral("Bez obrázku") : name);
    picture_ = QPixmap::fromImage(picture);
    const QSize board_size(kBoardPixels, kBoardPixels);
    if (!picture_.isNull() && picture_.deviceIndependentSize().toSize() != board_size) {
        const qreal dpr = devicePixelRatioF();
        picture_ = picture_.scaled(board_size * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture_.setDevicePixelRatio(dpr);
    }
    board::new_game(b_);
    slozeni_obrazku();
    render();
    Command1->setFocus();  // the next step is the shuffle
}

// The window's part of laying a picture out: each tile image shows the whole
// picture, shifted so that its frame clips out the square of its home slot.
// The empty tile's image is shrunk to nothing and stays so.
void Form1::slozeni_obrazku() {
    for (int k = 1; k <= board::kTiles; ++k) {
        const board::Point off = board::image_offset(k);
        poleobr[k]->move(ui::px(off.left), ui::px(off.top));
        poleobr[k]->setPicture(picture_);
    }
    poleobr[b_.empty]->resize(0, 0);
}

void Form1::render() {
    for (int k = 1; k <= board::kTiles; ++k) {
        const board::Point at = b_.position(k);
        pole[k]->move(ui::px(at.left), ui::px(at.top));
        set_name(pole[k], k == b_.empty ? QStringLiteral("Volné pole, ") + place(b_.slot[k])
                                        : QStringLiteral("Dílek %1, ").arg(k) + place(b_.slot[k]));
    }
    logo->setVisible(b_.intro_shown);
    Command1->setVisible(b_.button_shown);
    Label6->setVisible(!b_.intro_shown);
    Label8->setVisible(!b_.intro_shown);
    pocet_tahu->setText(QString::number(b_.moves));
    set_name(pocet_tahu, Label6->text() + QLatin1Char(' ') + pocet_tahu->text());
    pocet_tahu->setVisible(b_.counter_shown);
    if (b_.timer_on && !Timer1.isActive()) Timer1.start();
    if (!b_.timer_on) Timer1.stop();
}

// A window that was closed lives on hidden until the event loop discards it;
// a new opening before then (Esc, then Ctrl+N at once) makes a new one.
void Form1::newgame_Click() {
    if (chooser_ && chooser_->isHidden()) chooser_ = nullptr;
    if (!chooser_) {
        chooser_ = new Form2(*this);
        chooser_->Form_Load();
        ::show_centred(chooser_);
    }
    chooser_->show();
    chooser_->raise();
    chooser_->activateWindow();
}

void Form1::oprogramu_Click() {
    if (about_ && about_->isHidden()) about_ = nullptr;
    if (!about_) {
        about_ = new frmAbout(*this);
        about_->Form_Load();
        ::show_centred(about_);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void Form1::konec_Click() {
    shuffler_.abandon();
    if (chooser_) chooser_->close();
    if (about_) about_->close();
    Timer1.stop();
    Timer2.stop();
    hide();
    QCoreApplication::exit(0);
}

// A close request from the system ends the program as "Konec" does.
void Form1::closeEvent(QCloseEvent* e) {
    e->accept();
    konec_Click();
}

void Form1::Image5_Click() {
    if (open_url_) open_url_(web_address());  // a failure to open is ignored
}

// Runs once the closing window is gone from the screen, so that the system
// does not hand the focus on to it.
void Form1::window_closed() {
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;  // the program is ending
        // Another window that is open, or opened since, keeps the focus.
        const QWidget* active = QApplication::activeWindow();
        if (active && active != this && active->isVisible()) return;
        if ((chooser_ && chooser_->isVisible()) || (about_ && about_->isVisible())) return;
        activateWindow();
        raise();
        (Command1->isVisible() ? static_cast<QWidget*>(Command1) : board_area)->setFocus();
    });
}

QColor Form1::background_colour() const { return client->palette().color(QPalette::Window); }

QColor Form1::line1_colour() const { return palette().color(QPalette::WindowText); }

QColor Form1::label6_colour() const { return Label6->palette().color(QPalette::WindowText); }
