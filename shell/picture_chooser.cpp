#include "shell/picture_chooser.h"

#include <QFileInfo>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QShortcut>

#include "shell/announcer.h"
#include "shell/game_host.h"
#include "files/picture_list.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace shell {

using files::PictureList;

namespace {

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

PictureChooser::PictureChooser(QWidget* main, GameHost& host, PreviewLoader::Decode decode)
    : ui::ToolWindow(main, "pictureChooser", QStringLiteral("Zvolení obrázku"), 2490, 3210), host_(host) {

    preview_outline_ = new ui::Shape(this);
    preview_outline_->setObjectName("previewOutline");
    ui::place(preview_outline_, 0, 0, 2415, 2415);
    preview_view_ = new ui::ImageView(this, true);
    preview_view_->setObjectName("preview");
    ui::place(preview_view_, 120, 120, 2175, 2175);
    // Over the preview, where the player looks: what the step waits for.
    wait_note_ = ui::text_label(this, "waitNote", {}, ui::rect(240, 240, 1935, 1935));
    wait_note_->setAlignment(Qt::AlignCenter);
    wait_note_->hide();
    previous_button_ = button(this, "previousButton", QStringLiteral("<"), ui::rect(120, 2880, 255, 255));
    next_button_ = button(this, "nextButton", QStringLiteral(">"), ui::rect(360, 2880, 255, 255));
    ok_button_ = button(this, "okButton", QStringLiteral("Ok"), ui::rect(1440, 2880, 975, 255));
    previous_button_->setAccessibleName(QStringLiteral("Předchozí obrázek"));
    next_button_->setAccessibleName(QStringLiteral("Další obrázek"));
    ok_button_->setDefault(true);
    ok_button_->setFocus();  // Enter and Space both take the picture
    preview_view_->setAccessibleName(QStringLiteral("Bez obrázku"));
    connect(previous_button_, &QPushButton::clicked, this, &PictureChooser::previous_clicked);
    connect(next_button_, &QPushButton::clicked, this, &PictureChooser::next_clicked);
    connect(ok_button_, &QPushButton::clicked, this, &PictureChooser::ok_clicked);
    const qreal dpr = devicePixelRatioF();
    const auto show = [this](const QImage& picture, std::ptrdiff_t entry, PreviewLoader::Shown shown) {
        using Shown = PreviewLoader::Shown;
        if (shown == Shown::held || shown == Shown::waiting || shown == Shown::read) {
            // The picture shown before is not this step's: the preview is
            // left empty while the step's own picture is still to come.
            const QString name = file_name(host_.picture_list().entry(std::size_t(entry)));
            preview_view_->set_picture(QImage());
            tell_wait(shown == Shown::held      ? QStringLiteral("%1 se stále načítá").arg(name)
                      : shown == Shown::waiting ? QStringLiteral("%1 čeká, až se dočtou jiné obrázky").arg(name)
                                                : QString());
            return;
        }
        tell_wait({});
        if (shown == Shown::meanwhile) {  // not yet the step's own picture: nothing to tell
            preview_view_->set_picture(picture);
            return;
        }
        preview_ = picture;  // null for an empty entry
        preview_name_ = preview_.isNull() ? QString() : file_name(host_.picture_list().entry(std::size_t(entry)));
        preview_view_->set_picture(preview_);
        preview_view_->setAccessibleName(preview_.isNull() ? QStringLiteral("Bez obrázku") : preview_name_);
        if (isActiveWindow()) tell_picture();
    };
    // Decoded at the board's size, so the picture handed on is not read again.
    const QSize size = QSize(ui::kBoardPixels, ui::kBoardPixels) * dpr;
    previews_ = std::make_unique<PreviewLoader>(host_.picture_list(), size, dpr, show, std::move(decode));
    connect(previews_.get(), &PreviewLoader::steps_done, this, &PictureChooser::picture_shown);
    setup_keys();

    const QColor background = host_.background_colour();
    ui::set_background(this, background);
    preview_outline_->set_border_colour(host_.separator_colour());
    ui::set_text_colour(wait_note_, host_.caption_colour());
    for (QPushButton* b : {ok_button_, previous_button_, next_button_}) ui::set_button_colour(b, background);
    previews_->step();  // the current entry's picture
}

// Left and Right are "<" and ">", Enter is "Ok", Esc closes the chooser
// and changes nothing. Shortcuts come before the focused button, which would
// take the arrows to move the focus.
void PictureChooser::setup_keys() {
    const auto key = [this](QKeySequence k, QPushButton* b) {
        connect(new QShortcut(k, this), &QShortcut::activated, b, &QPushButton::click);
    };
    key(Qt::Key_Left, previous_button_);
    key(Qt::Key_Right, next_button_);
    key(Qt::Key_Return, ok_button_);
    key(Qt::Key_Enter, ok_button_);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

// A screen reader reads the chooser as it becomes active: the dialog and its
// focused button, then, from the event loop, the picture shown. A picture
// still being decoded is told when it shows.
void PictureChooser::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, [this] {
            if (isActiveWindow() && previews_->settled()) tell_picture();
        }, Qt::QueuedConnection);
}

void PictureChooser::connectNotify(const QMetaMethod& signal) {
    if (signal != QMetaMethod::fromSignal(&PictureChooser::picture_shown) || !previews_ || !previews_->settled()) return;
    QMetaObject::invokeMethod(this, [this] {
        if (previews_->settled()) emit picture_shown();
    }, Qt::QueuedConnection);
}

// The picture's name, or "Bez obrázku"; a step that shows a picture tells
// it, one that fails to read says nothing, as the preview stays.
void PictureChooser::tell_picture() { accessibility::announce(this, preview_view_->accessibleName()); }

// Shows over the preview, and tells, what the step waits for (a read that
// has not returned, a thread, the list); an empty note ends the wait. The
// preview is named after the note while it shows.
void PictureChooser::tell_wait(const QString& note) {
    if (note == wait_note_->text()) return;
    wait_note_->setText(note);
    wait_note_->setVisible(!note.isEmpty());
    preview_view_->setToolTip(note);
    if (note.isEmpty()) return;
    preview_view_->setAccessibleName(note);
    if (isActiveWindow()) tell_picture();
}

// Until the list is read there is nothing to step to nor to play: the
// chooser says that it waits for the list, and steps onto its current entry
// once it is there (list_read).
void PictureChooser::wait_for_list() {
    list_pending_ = true;
    ok_button_->setEnabled(false);
    tell_wait(QStringLiteral("Seznam obrázků se stále načítá"));
}

void PictureChooser::list_read() {
    if (!list_pending_) return;
    list_pending_ = false;
    ok_button_->setEnabled(true);
    tell_wait({});
    previews_->step();
}

// A step past either end stays on the entry, which shows again; a picture
// that cannot be read leaves the preview as it was, without a word.
// A step while "Ok" waits for its picture takes the "Ok" back.
void PictureChooser::previous_clicked() {
    if (list_pending_) return;
    take_back_ok();
    host_.picture_list().previous();
    previews_->step();
}

void PictureChooser::next_clicked() {
    if (list_pending_) return;
    take_back_ok();
    host_.picture_list().next();
    previews_->step();
}

// While "Ok" waits for its picture, the list may move on (a drop), but the
// game to come is the picture that "Ok" was pressed on.
void PictureChooser::show_current() {
    if (!confirmed_ && !list_pending_) previews_->step();
}

// Plays the picture of the entry stepped to last, once it is decoded. The
// wait can be left: a step takes the "Ok" back, and Esc closes the chooser
// with the game under way as it was.
void PictureChooser::ok_clicked() {
    if (confirmed_ || list_pending_) return;
    confirmed_ = true;
    if (previews_->settled()) play();
    else waiting_ok_ = connect(previews_.get(), &PreviewLoader::steps_done, this, &PictureChooser::play,
                               Qt::SingleShotConnection);
}

void PictureChooser::take_back_ok() {
    if (!confirmed_) return;
    confirmed_ = false;
    disconnect(waiting_ok_);
}

void PictureChooser::play() {
    confirmed_ = false;
    host_.start_new_game(preview_, preview_name_);
    close();
}

}  // namespace shell
