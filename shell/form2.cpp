#include "form2.h"

#include <QPushButton>

#include "game_host.h"
#include "picture_list.h"
#include "twips.h"
#include "views.h"

using pictures::PictureList;

namespace {

// The board shows a picture at 480 x 480 pixels; the chooser decodes at that
// size so the picture it hands on does not have to be read again.
constexpr int kBoardPixels = 480;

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
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    const qreal dpr = devicePixelRatioF();
    const auto show = [this](const QImage& picture) {
        preview_ = picture;  // null for an empty entry
        Image1->setPicture(preview_);
    };
    previews_ = std::make_unique<PreviewLoader>(host_.picture_list(), QSize(kBoardPixels, kBoardPixels) * dpr, dpr, show);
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
        host_.start_new_game(preview_);
        close();
    });
}
