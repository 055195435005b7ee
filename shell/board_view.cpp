#include "shell/board_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/accessibility.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace shell::ui {

namespace {

// Where slot s (1..16) lies, as a player reads it.
QString place_of(int slot) {
    return QStringLiteral("řádek %1, sloupec %2").arg((slot - 1) / 4 + 1).arg((slot - 1) % 4 + 1);
}

}  // namespace

// The press is the frame's own: it reaches neither the board nor its focus.
void TileFrame::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TileFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// The frames stand over the view in the order of their identities. Each
// frame's image shows the whole picture, shifted so that the frame clips out
// the square of the tile's home slot; the hole's image is shrunk to nothing.
BoardView::BoardView(QWidget* parent, const board::Board& model, Press press)
    : QWidget(parent), model_(model), press_(std::move(press)) {
    // The Tab key brings the focus in, and so does a click on the margin
    // round the tiles; a click on a tile plays it and leaves the focus where
    // it is.
    setFocusPolicy(Qt::TabFocus);
    // Frames paint their own face, not the window's colour showing through.
    const QColor face = QApplication::palette().color(QPalette::Window);
    for (int k = 1; k <= board::kTiles; ++k) {
        const board::Point at = board::home(k);
        const board::Point off = board::image_offset(k);
        auto* f = new TileFrame(this, k);
        f->setObjectName(QStringLiteral("tileFrame%1").arg(k));
        f->setGeometry(ui::rect(at.left, at.top, board::kPitch, board::kPitch));
        set_background(f, k == 2 ? QColor(kIntroGrey) : face);
        auto* image = new ImageView(f, false);
        image->setObjectName(QStringLiteral("tileImage%1").arg(k));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);  // the frame takes the click
        image->setGeometry(px(off.left), px(off.top), kBoardPixels, kBoardPixels);
        connect(f, &TileFrame::clicked, this, [this, k] { press_(k); });
        frames_[std::size_t(k)] = f;
        images_[std::size_t(k)] = image;
        drawn_[std::size_t(k)] = k;
    }
    images_[board::kEmptyTile]->resize(0, 0);
    draw();
}

void BoardView::setTileColour(const QColor& c) {
    for (int k = 1; k <= board::kTiles; ++k) set_background(frames_[std::size_t(k)], c);
}

void BoardView::setPicture(const QPixmap& picture) {
    for (int k = 1; k <= board::kTiles; ++k) images_[std::size_t(k)]->setPicture(picture);
}

QString BoardView::tile_name(int tile, int slot) {
    return (tile == board::kEmptyTile ? QStringLiteral("Volné pole, ") : QStringLiteral("Dílek %1, ").arg(tile)) +
           place_of(slot);
}

QString BoardView::cell_name(int cell) const { return tile_name(tile_in_cell(cell), cell + 1); }

QRect BoardView::cell_rect(int cell) const {
    const board::Point at = board::home(cell + 1);
    return ui::rect(at.left, at.top, board::kPitch, board::kPitch);
}

bool BoardView::covered() const {
    return model_.phase == board::Phase::intro || model_.phase == board::Phase::shuffling;
}

int BoardView::focused_cell() const { return hasFocus() && !owed_ ? current_ : -1; }

QString BoardView::news_of(int cell) const { return cell == current_ ? news_ : QString(); }

QString BoardView::hole_place() const { return covered() ? QString() : tile_name(board::kEmptyTile, model_.hole); }

void BoardView::draw() {
    for (int k = 1; k <= board::kTiles; ++k) {
        const auto i = std::size_t(k);
        // A name is set only when it changed: each setting tells a screen reader of a change.
        if (const QString name = tile_name(k, model_.slot[i]); frames_[i]->accessibleName() != name)
            frames_[i]->setAccessibleName(name);
        if (drawn_[i] == model_.slot[i]) continue;
        drawn_[i] = model_.slot[i];
        const board::Point at = model_.position(k);
        frames_[i]->move(px(at.left), px(at.top));
        laid_ = true;
    }
    if (hasFocus() && covered()) place_owed_ = true;  // the place was read empty
    if (laid_) settle_later();
}

void BoardView::moved(int tile, const QString& news) {
    draw();
    sync_names();
    laid_ = false;  // the tiles drawn elsewhere are this move's
    const int cell = model_.slot[std::size_t(tile)] - 1;
    const int before = current_;
    const bool before_had_news = !news_.isEmpty();
    current_ = cell;
    news_ = news;
    owed_ = true;
    if (!hasFocus()) return;
    tell(cell);
    // The cell left loses its news once the focus has moved on from it.
    if (before >= 0 && before != cell && before_had_news) notify(QAccessible::DescriptionChanged, before);
}

void BoardView::mousePressEvent(QMouseEvent*) { setFocus(Qt::MouseFocusReason); }

void BoardView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit arrow(Qt::Key(e->key()));
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// The focus coming in shows the board itself, read with the hole's place;
// its description is renewed before the board's own focus event, which goes
// out after this handler. A move made while the board lacked the focus is
// told after that, from the event loop, so that it is what is heard last.
void BoardView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    place_owed_ = covered();
    refocus_ = e->reason() == Qt::ActiveWindowFocusReason;
    notify(QAccessible::DescriptionChanged);
    if (!owed_) current_ = -1;
    settle_later();
}

void BoardView::settle_later() {
    if (settle_pending_) return;
    settle_pending_ = true;
    QMetaObject::invokeMethod(this, &BoardView::settle, Qt::QueuedConnection);
}

// After the tiles were laid out, or the focus came in. Tiles laid anew, not
// by a move (a new game, a shuffle), drop the last move. A place that was
// read empty, as a shuffle that takes a while covered the board, is
// announced once the board shows. The focus that comes back with its window
// is told once more, after the window's activation: a screen reader passes
// over a focus in a window that it does not yet know to be active, and keeps
// to one it already has.
void BoardView::settle() {
    settle_pending_ = false;
    sync_names();
    if (laid_) {
        laid_ = false;
        owed_ = false;
        current_ = -1;
        news_.clear();
    }
    const bool refocus = std::exchange(refocus_, false);
    if (!hasFocus()) return;
    if (owed_) {
        tell(current_);
    } else if (refocus) {
        notify(QAccessible::Focus);
    } else if (current_ < 0 && place_owed_ && !covered()) {
        place_owed_ = false;
        accessibility::announce(window(), hole_place());
    }
}

// Each cell whose tile changed is announced as renamed, so that a screen
// reader reading it again does not read a name it kept from before.
void BoardView::sync_names() {
    for (int cell = 0; cell < kCells; ++cell) {
        const QString name = cell_name(cell);
        if (name == told_names_[std::size_t(cell)]) continue;
        told_names_[std::size_t(cell)] = name;
        notify(QAccessible::NameChanged, cell);
    }
}

// The description is renewed before the focus moves, so that it is read fresh.
void BoardView::tell(int cell) {
    owed_ = false;
    if (cell < 0) return;
    if (!news_.isEmpty()) notify(QAccessible::DescriptionChanged, cell);
    notify(QAccessible::Focus, cell);
}

// An event about cell (0..15), or about the board itself (-1).
void BoardView::notify(QAccessible::Event type, int cell) {
    QAccessibleEvent e(this, type);
    if (cell >= 0) e.setChild(cell);
    QAccessible::updateAccessibility(&e);
}

// The ring lies in the margin between the tiles (from 7 px in) and the
// view's edge, so the tiles never cover it: two pixels of the highlight
// between a dark and a light one, so that it shows on any background.
void BoardView::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter p(this);
    const auto ring = [&](qreal inset, qreal width, const QColor& c) {
        p.setPen(QPen(c, width));
        p.drawRect(QRectF(inset, inset, this->width() - 2 * inset, height() - 2 * inset));
    };
    ring(2.5, 1, Qt::black);
    ring(4, 2, palette().color(QPalette::Highlight));
    ring(5.5, 1, Qt::white);
}

}  // namespace shell::ui
