#include "shell/views.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include "shell/twips.h"

namespace shell::ui {

ImageView::ImageView(QWidget* parent, bool stretch) : QWidget(parent), stretch_(stretch) {}

void ImageView::set_picture(const QPixmap& picture) {
    read_ = nullptr;
    picture_ = picture;
    rescale();
    update();
}

void ImageView::set_picture(const QImage& picture) { set_picture(QPixmap::fromImage(picture)); }

void ImageView::set_picture(const QImage& picture, std::function<QImage()> read) {
    set_picture(picture);
    read_ = std::move(read);
}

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
    if (read_ && picture_.isNull()) picture_ = QPixmap::fromImage(read_());  // let go after the last paint
    if (scaled_for_ != devicePixelRatioF() || (shown_.isNull() && !picture_.isNull())) rescale();
    QPainter p(this);
    if (!shown_.isNull()) p.fillRect(QRect(QPoint(), shown_.deviceIndependentSize().toSize()), QBrush(shown_));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
    if (read_) {
        picture_ = {};
        shown_ = {};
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

Line::Line(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour)
    : QWidget(parent), colour_(colour), horizontal_(y1 == y2) {
    const int left = px(std::min(x1, x2));
    const int top = px(std::min(y1, y2));
    const int right = px(std::max(x1, x2));
    const int bottom = px(std::max(y1, y2));
    setGeometry(left, top, horizontal_ ? right - left + 1 : 1, horizontal_ ? 1 : bottom - top + 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::set_colour(const QColor& c) {
    colour_ = c;
    update();
}

bool Line::set_line_style(int style) {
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

Curtain::Curtain(QWidget* parent) : QWidget(parent) { setObjectName("curtain"); }

void Curtain::lower_now() {
    if (progress_) progress_->hide();
    show();
    raise();
    repaint();  // the curtain is on screen while the first draws run
}

void Curtain::lift() {
    if (progress_) progress_->hide();
    hide();
}

void Curtain::show_progress(int percent) {
    if (!progress_) {
        progress_ = new QLabel(this);
        progress_->setObjectName("progress");
        progress_->setAlignment(Qt::AlignCenter);
        QFont font = progress_->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        progress_->setFont(font);
    }
    // Dark text on a light curtain, light text on a dark one.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    set_text_colour(progress_, dark ? QColor(Qt::white) : QColor(Qt::black));
    progress_->setGeometry(rect());
    progress_->setText(QStringLiteral("Míchám… %1 %").arg(percent));
    progress_->show();
}

void Panel::set_read_elsewhere(QWidget* control, bool elsewhere) {
    elsewhere_.removeAll(control);
    if (elsewhere) elsewhere_.append(control);
}

ToolWindow::ToolWindow(QWidget* main, const char* name, const QString& title, int width, int height)
    : QWidget(main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(name);
    setAttribute(Qt::WA_KeyboardFocusChange);  // not only after a Tab
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(width), px(height));
}

void ToolWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    emit closed();
}

// Where a frame of size goes in area, along one side: centred where it
// fits, otherwise from the area's start, so that its title bar and menu stay
// within reach.
// (Centred as QRect::moveCenter centres, to the pixel.)
static int placed(int start, int room, int size) {
    return size <= room ? start + (room - 1) / 2 - (size - 1) / 2 : start;
}

// Centres a window's frame on its screen's available area, at the size it
// shows at: a pending layout is applied first (a main window takes its fixed
// size only then), and the frame counts with its title bar and border once
// the system has put them on.
static void centre(QWidget* w) {
    if (w->layout()) w->layout()->activate();
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = w->frameGeometry().size();
    w->move(placed(area.left(), area.width(), frame.width()), placed(area.top(), area.height(), frame.height()));
}

void show_centred(QWidget* w) {
    centre(w);
    const QSize before = w->frameGeometry().size();
    w->show();
    if (w->frameGeometry().size() != before) centre(w);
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

}  // namespace shell::ui
