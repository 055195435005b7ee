#include "shell/board_view.h"

#include "shell/board_geometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/announcer.h"
#include "shell/game.h"
#include "shell/twips.h"

namespace shell::ui {

namespace {

// The picture laid over colour, where it has transparent parts: its tiles
// then show the window's colour there, as the board's background behind
// them, and never the tile colour, which is the hole's. A picture without an
// alpha channel is returned as it is, and an opaque pixel of any picture
// keeps its value.
QPixmap over_colour(const QPixmap& picture, const QColor& colour) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage laid(picture.size(), QImage::Format_RGB32);
    laid.fill(colour);
    QImage own = picture.toImage();
    own.setDevicePixelRatio(1);  // pixel for pixel
    QPainter p(&laid);
    p.drawImage(0, 0, own);
    p.end();
    return QPixmap::fromImage(std::move(laid));
}

}  // namespace

BoardView::BoardView(QWidget* parent, Game& game) : QWidget(parent), game_(game), speech_(game.board()) {
    setFocusPolicy(Qt::TabFocus);
    // Tiles show their own face, not the window's colour showing through.
    faces_.fill(QApplication::palette().color(QPalette::Window));
    faces_[2] = QColor(kIntroGrey);
    for (int k = 1; k <= board::kTiles; ++k) drawn_[std::size_t(k)] = game.board().slot[std::size_t(k)];
    connect(&game, &Game::started, this, &BoardView::draw);
    connect(&game, &Game::moved, this, &BoardView::moved);
    connect(&game, &Game::shuffle_finished, this, &BoardView::draw);
    // The draws after the shuffle's first slice are only seen from the event
    // loop, as the curtain covers them.
    connect(&game, &Game::shuffle_started, this, &BoardView::draw, Qt::QueuedConnection);
    draw();
}

void BoardView::set_tile_colour(const QColor& c) {
    faces_.fill(c);
    update();
}

void BoardView::changeEvent(QEvent* e) {
    // The window's colour, behind a picture's transparent parts, is another.
    if (e->type() == QEvent::PaletteChange) {
        shown_ = QPixmap();
        update();
    }
    QWidget::changeEvent(e);
}

void BoardView::set_picture(const QPixmap& picture) {
    picture_ = picture;
    shown_ = QPixmap();
    update();
}

QRect BoardView::tile_rect(int tile) const {
    const TwipPoint at = home(drawn_[std::size_t(tile)]);
    return ui::rect(at.left, at.top, kTilePitch, kTilePitch);
}

QRect BoardView::cell_rect(int cell) const {
    const TwipPoint at = home(cell + 1);
    return ui::rect(at.left, at.top, kTilePitch, kTilePitch);
}

bool BoardView::hole_in(int cell) const { return board::tile_in(game_.board(), cell + 1) == board::kEmptyTile; }

board::Move BoardView::press_cell(int cell) { return game_.play(board::tile_in(game_.board(), cell + 1)); }

// Brings the squares to where the game has the tiles, repainting those that
// changed.
void BoardView::draw() {
    bool laid = false;
    for (int k = 1; k <= board::kTiles; ++k) {
        const auto i = std::size_t(k);
        const int slot = game_.board().slot[i];
        if (drawn_[i] == slot) continue;
        update(tile_rect(k));
        drawn_[i] = slot;
        update(tile_rect(k));
        laid = true;
    }
    if (speech_.drawn(laid, hasFocus())) settle_later();
}

void BoardView::moved(const PlayedMove& move) {
    draw();
    tell(speech_.moved(move.to - 1, move.count, hasFocus()));
}

int BoardView::tile_at(QPoint p) const {
    for (int k = 1; k <= board::kTiles; ++k)
        if (tile_rect(k).contains(p)) return k;
    return 0;
}

void BoardView::mousePressEvent(QMouseEvent* e) {
    // A press on a tile is the tile's; the margin round the tiles takes the focus.
    const int tile = tile_at(e->position().toPoint());
    pressed_ = e->button() == Qt::LeftButton ? tile : 0;
    if (!tile) setFocus(Qt::MouseFocusReason);
}

void BoardView::mouseReleaseEvent(QMouseEvent* e) {
    const int tile = std::exchange(pressed_, 0);
    if (e->button() == Qt::LeftButton && tile && tile_rect(tile).contains(e->position().toPoint())) game_.play(tile);
}

void BoardView::keyPressEvent(QKeyEvent* e) {
    using board::Slide;
    switch (e->key()) {
    case Qt::Key_Left: game_.slide(Slide::left); return;
    case Qt::Key_Right: game_.slide(Slide::right); return;
    case Qt::Key_Up: game_.slide(Slide::up); return;
    case Qt::Key_Down: game_.slide(Slide::down); return;
    default: QWidget::keyPressEvent(e);
    }
}

// The board's own focus event goes out after this handler, with the
// description renewed here.
void BoardView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    tell(speech_.focus_in(e->reason() == Qt::ActiveWindowFocusReason));
    settle_later();
}

void BoardView::settle_later() {
    if (settle_pending_) return;
    settle_pending_ = true;
    QMetaObject::invokeMethod(this, &BoardView::settle, Qt::QueuedConnection);
}

void BoardView::settle() {
    settle_pending_ = false;
    tell(speech_.settle(hasFocus()));
}

void BoardView::tell(const BoardSpeech::Events& events) {
    for (const BoardSpeech::Event& event : events) {
        if (event.kind == BoardSpeech::Event::announced) {
            accessibility::announce(window(), event.text);
            continue;
        }
        const QAccessible::Event type = event.kind == BoardSpeech::Event::renamed     ? QAccessible::NameChanged
                                        : event.kind == BoardSpeech::Event::described ? QAccessible::DescriptionChanged
                                                                                      : QAccessible::Focus;
        QAccessibleEvent out(this, type);
        if (event.cell >= 0) out.setChild(event.cell);
        QAccessible::updateAccessibility(&out);
    }
}

// Each tile is its square of the picture over its own face; the hole shows
// only its face. The picture is drawn as a brush from the picture's corner,
// which lies outside the square for all but the top left tile: a fill covers
// exactly the device pixels that the face's fill covers, at any scale, so no
// seam of the face shows beside it.
//
// The ring lies in the margin between the tiles (from 7 px in) and the
// view's edge, so the tiles never cover it: two pixels of the highlight
// between a dark and a light one, so that it shows on any background.
void BoardView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (hasFocus()) {
        const auto ring = [&](qreal inset, qreal width, const QColor& c) {
            p.setPen(QPen(c, width));
            p.drawRect(QRectF(inset, inset, this->width() - 2 * inset, height() - 2 * inset));
        };
        ring(2.5, 1, Qt::black);
        ring(4, 2, palette().color(QPalette::Highlight));
        ring(5.5, 1, Qt::white);
        p.setPen(Qt::NoPen);
    }
    const qreal dpr = devicePixelRatioF();
    if (!picture_.isNull() && (shown_.isNull() || shown_.devicePixelRatio() != dpr)) {
        // Scaled once for the pixel ratio of the screen the board is on.
        const QSize target = (QSizeF(picture_.deviceIndependentSize()) * dpr).toSize();
        shown_ = picture_.size() == target ? picture_
                                           : picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown_ = over_colour(shown_, palette().color(QPalette::Window));
        shown_.setDevicePixelRatio(dpr);
    }
    for (int k = 1; k <= board::kTiles; ++k) {
        const QRect square = tile_rect(k);
        if (!e->region().intersects(square)) continue;
        p.save();
        p.translate(square.topLeft());
        p.setClipRect(QRect(QPoint(), square.size()));
        p.fillRect(QRect(QPoint(), square.size()), faces_[std::size_t(k)]);
        if (k != board::kEmptyTile && !shown_.isNull()) {
            const TwipPoint off = picture_offset(k);
            p.translate(px(off.left), px(off.top));
            p.fillRect(QRect(QPoint(), shown_.deviceIndependentSize().toSize()), QBrush(shown_));
        }
        p.restore();
    }
}

}  // namespace shell::ui
