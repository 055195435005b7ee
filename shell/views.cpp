#include "views.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "accessibility.h"
#include "board.h"
#include "twips.h"

namespace ui {

ImageView::ImageView(QWidget* parent, bool stretch) : QWidget(parent), stretch_(stretch) {}

void ImageView::setPicture(const QPixmap& picture) {
    picture_ = picture;
    rescale();
    update();
}

void ImageView::setPicture(const QImage& picture) { setPicture(QPixmap::fromImage(picture)); }

void ImageView::resizeEvent(QResizeEvent*) { rescale(); }

// Scales the picture once to the device pixels it covers: the view's size
// when stretched, else the picture's own size. A picture made for another
// pixel ratio (a built-in one drawn at twice the size) is scaled too.
void ImageView::rescale() {
    shown_ = picture_;
    scaled_for_ = devicePixelRatioF();
    if (picture_.isNull()) return;
    const QSize logical = stretch_ ? size() : picture_.deviceIndependentSize().toSize();
    if (logical.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    const QSize target = (QSizeF(logical) * dpr).toSize();
    if (picture_.size() == target) return;
    shown_ = picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shown_.setDevicePixelRatio(dpr);
}

// The picture fills its rectangle as a brush: a fill covers exactly the
// device pixels that its frame's background fill covers, at any scale, so no
// seam of the background shows beside it.
void ImageView::paintEvent(QPaintEvent*) {
    if (scaled_for_ != devicePixelRatioF()) rescale();  // moved to a screen of another ratio
    QPainter p(this);
    if (!shown_.isNull()) p.fillRect(QRect(QPoint(), shown_.deviceIndependentSize().toSize()), QBrush(shown_));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void ImageView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void ImageView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void BoardArea::keyPressEvent(QKeyEvent* e) {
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

const QList<TileFrame*>& BoardArea::tiles() const {
    if (!tiles_found_ && parentWidget()) {
        tiles_found_ = true;
        tiles_ = parentWidget()->findChildren<TileFrame*>();
        // The frames move when the tiles are laid out; each move is watched
        // so that the cells' names are brought up to date.
        for (TileFrame* t : std::as_const(tiles_)) t->installEventFilter(const_cast<BoardArea*>(this));
    }
    return tiles_;
}

// A frame's centre decides its cell, so a frame a pixel off its slot after
// rounding still counts as standing in it. The area's top left corner is the
// board's: slot i of a row or column starts kOrigin + kPitch * i twips from it.
int BoardArea::cell_of(const QWidget* tile) const {
    if (!tile || tile->window() != window()) return -1;
    const QPoint centre = mapFrom(window(), tile->mapTo(window(), tile->rect().center()));
    const QPoint at = centre - QPoint(px(board::kOrigin), px(board::kOrigin));
    if (at.x() < 0 || at.y() < 0) return -1;
    const int column = at.x() / px(board::kPitch);
    const int row = at.y() / px(board::kPitch);
    return column < 4 && row < 4 ? row * 4 + column : -1;
}

TileFrame* BoardArea::tile_in(int cell) const {
    for (TileFrame* t : tiles())
        if (cell_of(t) == cell) return t;
    return nullptr;
}

int BoardArea::focused_cell() const { return hasFocus() && !owed_ ? current_ : -1; }

QString BoardArea::news_of(int cell) const { return cell == current_ ? news_ : QString(); }

QString BoardArea::place() const {
    if (covered()) {
        read_covered_ = true;
        return {};
    }
    for (const TileFrame* t : tiles())
        if (t->isHole()) return t->accessibleName();
    return {};
}

// What shows at the board's centre is a tile frame (or a tile's picture in
// it) unless a picture or a curtain lies over the board.
bool BoardArea::covered() const {
    const QWidget* holder = parentWidget();
    if (!holder) return false;
    const QWidget* top = holder->childAt(mapTo(holder, rect().center()));
    for (; top && top != holder; top = top->parentWidget())
        if (top == this || qobject_cast<const TileFrame*>(top)) return false;
    return true;
}

bool BoardArea::event(QEvent* e) {
    if (e->type() == QEvent::Show) tiles();  // start watching the frames
    return QWidget::event(e);
}

bool BoardArea::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Move && qobject_cast<TileFrame*>(watched)) {
        laid_ = true;
        settle_later();
    }
    return QWidget::eventFilter(watched, e);
}

// The focus coming in shows the board itself, read with the hole's place;
// its description is renewed before the board's own focus event, which goes
// out after this handler. A move made while the board lacked the focus is
// told after that, from the event loop, so that it is what is heard last.
void BoardArea::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    read_covered_ = false;
    refocus_ = e->reason() == Qt::ActiveWindowFocusReason;
    notify(QAccessible::DescriptionChanged);
    if (!owed_) current_ = -1;
    settle_later();
}

void BoardArea::settle_later() {
    if (settle_pending_) return;
    settle_pending_ = true;
    QMetaObject::invokeMethod(this, &BoardArea::settle, Qt::QueuedConnection);
}

// After the tiles were laid out, or the focus came in. Tiles laid anew, not
// by a move (a new game, a shuffle), drop the last move. A place that was
// read empty, as a shuffle that takes a while covered the board, is
// announced once the board shows. The focus that comes back with its window
// is told once more, after the window's activation: a screen reader passes
// over a focus in a window that it does not yet know to be active, and keeps
// to one it already has.
void BoardArea::settle() {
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
    } else if (current_ < 0 && read_covered_ && !covered()) {
        read_covered_ = false;
        accessibility::announce(window(), place());
    }
}

void BoardArea::moved(const QWidget* tile, const QString& news) {
    const int cell = cell_of(tile);
    if (cell < 0) return;
    sync_names();
    laid_ = false;  // the frames that moved are this move's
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

// Each cell whose tile changed is announced as renamed, so that a screen
// reader reading it again does not read a name it kept from before.
void BoardArea::sync_names() {
    for (int cell = 0; cell < kCells; ++cell) {
        const TileFrame* t = tile_in(cell);
        const QString name = t ? t->accessibleName() : QString();
        if (name == told_names_[size_t(cell)]) continue;
        told_names_[size_t(cell)] = name;
        notify(QAccessible::NameChanged, cell);
    }
}

// The description is renewed before the focus moves, so that it is read fresh.
void BoardArea::tell(int cell) {
    owed_ = false;
    if (cell < 0) return;
    if (!news_.isEmpty()) notify(QAccessible::DescriptionChanged, cell);
    notify(QAccessible::Focus, cell);
}

// An event about cell (0..15), or about the board itself (-1).
void BoardArea::notify(QAccessible::Event type, int cell) {
    QAccessibleEvent e(this, type);
    if (cell >= 0) e.setChild(cell);
    QAccessible::updateAccessibility(&e);
}

// The ring lies in the margin between the tiles (from 7 px in) and the
// area's edge, so the tiles never cover it: two pixels of the highlight
// between a dark and a light one, so that it shows on any background.
void BoardArea::paintEvent(QPaintEvent*) {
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

Line::Line(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour)
    : QWidget(parent), colour_(colour), horizontal_(y1 == y2) {
    const int left = px(std::min(x1, x2));
    const int top = px(std::min(y1, y2));
    const int right = px(std::max(x1, x2));
    const int bottom = px(std::max(y1, y2));
    setGeometry(left, top, horizontal_ ? right - left + 1 : 1, horizontal_ ? 1 : bottom - top + 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::setColour(const QColor& c) {
    colour_ = c;
    update();
}

bool Line::setStyle(int style) {
    if (style < 0 || style > 6) return false;
    style_ = style;
    update();
    return true;
}

void Line::paintEvent(QPaintEvent*) {
    static constexpr Qt::PenStyle pens[] = {Qt::NoPen,       Qt::SolidLine,      Qt::DashLine,
                                            Qt::DotLine,     Qt::DashDotLine,    Qt::DashDotDotLine,
                                            Qt::SolidLine};
    if (style_ == 0) return;
    QPainter p(this);
    QPen pen(colour_, 1, pens[style_], Qt::FlatCap);
    p.setPen(pen);
    if (horizontal_)
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    else
        p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(border_, 1));
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void set_up_tool_window(QWidget* w, const char* name, const QString& title, int width, int height) {
    w->setObjectName(name);
    w->setAttribute(Qt::WA_KeyboardFocusChange);  // not only after a Tab
    w->setWindowTitle(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setFixedSize(px(width), px(height));
}

QLabel* text_label(QWidget* parent, const char* name, const QString& text, QRect r, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace ui
