#include "form2.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>

#include "game_host.h"
#include "picture_list.h"
#include "twips.h"
#include "views.h"

using pictures::PictureList;

namespace {

// The board shows a picture at 480 x 480 pixels; the chooser decodes at that
// size so the picture it hands on does not have to be read again.
constexpr int kBoardPixels = 480;

// The name a player knows a picture by: the last part of its path, written
// with either separator.
QString file_name(QString path) { return QFileInfo(path.replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName(); }

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect r) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

Form2::Form2(GameHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host) {
    setObjectName("Form2");
    setAttribute(Qt::WA_KeyboardFocusChange);  // the focus always shows, not only after a Tab
    setWindowTitle(QStringLiteral("Zvolení obrázku"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ui::px(2490), ui::px(3210));

    Shape1 = new ui::Shape(this);
    Shape1->setObjectName("Shape1");
    ui::place(Shape1, 0, 0, 2415, 2415);
    Image1 = new ui::ImageView(this, true);
    Image1->setObjectName("Image1");
    ui::place(Image1, 120, 120, 2175, 2175);
    Command2 = button(this, "Command2", QStringLiteral("<"), ui::rect(120, 2880, 255, 255));
    Command3 = button(this, "Command3", QStringLiteral(">"), ui::rect(360, 2880, 255, 255));
    Command1 = button(this, "Command1", QStringLiteral("Ok"), ui::rect(1440, 2880, 975, 255));
    Command2->setAccessibleName(QStringLiteral("Předchozí obrázek"));
    Command3->setAccessibleName(QStringLiteral("Další obrázek"));
    Command1->setDefault(true);
    Command1->setFocus();  // Enter and Space both take the picture
    Image1->setAccessibleName(QStringLiteral("Bez obrázku"));
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    const qreal dpr = devicePixelRatioF();
    const auto show = [this](const QImage& picture, std::ptrdiff_t entry) {
        preview_ = picture;  // null for an empty entry
        preview_name_ = preview_.isNull() ? QString() : file_name(host_.picture_list().entry(std::size_t(entry)));
        Image1->setPicture(preview_);
        Image1->setAccessibleName(preview_.isNull() ? QStringLiteral("Bez obrázku") : preview_name_);
    };
    previews_ = std::make_unique<PreviewLoader>(host_.picture_list(), QSize(kBoardPixels, kBoardPixels) * dpr, dpr, show);
    setup_keys();
}

// Left and Right are "<" and ">", Enter is "Ok", Esc closes the chooser
// and changes nothing. Shortcuts come before the focused button, which would
// take the arrows to move the focus.
void Form2::setup_keys() {
    const auto key = [this](QKeySequence k, QPushButton* b) {
        connect(new QShortcut(k, this), &QShortcut::activated, b, &QPushButton::click);
    };
    key(Qt::Key_Left, Command2);
    key(Qt::Key_Right, Command3);
    key(Qt::Key_Return, Command1);
    key(Qt::Key_Enter, Command1);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

void Form2::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    host_.window_closed();
}

void Form2::Form_Load() {
    const QColor background = host_.background_colour();
    ui::set_background(this, background);
    Shape1->setBorderColour(host_.line1_colour());
    for (QPushButton* b : {Command1, Command2, Command3}) ui::set_button_colour(b, background);
    load_current();
}

// A picture that cannot be read leaves the preview as it was, without a word.
void Form2::load_current() { previews_->step(); }

void Form2::Command2_Click() {
    PictureList& list = host_.picture_list();
    if (list.current() > 0) list.previous();
    load_current();
}

void Form2::Command3_Click() {
    PictureList& list = host_.picture_list();
    if (list.current() < std::ptrdiff_t(list.size()) - 1) list.next();
    load_current();
}

// Plays the picture of the entry stepped to last, once it is decoded.
void Form2::Command1_Click() {
    setEnabled(false);  // no step while it waits
    previews_->when_settled([this] {
        setEnabled(true);
        host_.start_new_game(preview_, preview_name_);
        close();
    });
}
