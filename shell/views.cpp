#include "views.h"

#include <QMouseEvent>
#include <QPainter>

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

void ImageView::rescale() {
    shown_ = picture_;
    if (!stretch_ || picture_.isNull() || width() <= 0 || height() <= 0) return;
    const qreal dpr = devicePixelRatioF();
    const QSize target = size() * dpr;
    const QSize own = picture_.deviceIndependentSize().toSize() * dpr;
    if (own == target) return;
    shown_ = picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shown_.setDevicePixelRatio(dpr);
}

void ImageView::paintEvent(QPaintEvent*) {
    if (shown_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, shown_);
}

void ImageView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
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

}  // namespace ui
