#include "shell/shuffle_runner.h"

#include <QLabel>
#include <QWidget>

#include <cmath>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// Draws between two looks at the clock: a fraction of a millisecond.
constexpr std::uint64_t kDrawsBetweenLooks = 1 << 14;

// Dark text on a light curtain, light text on a dark one.
QColor text_on(const QColor& background) {
    return background.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace

ShuffleRunner::ShuffleRunner() {
    resume_.setSingleShot(true);
    resume_.setInterval(0);
    connect(&resume_, &QTimer::timeout, this, [this] { run_slice(slice); });
}

ShuffleRunner::~ShuffleRunner() { abandon(); }

void ShuffleRunner::start(board::Board& b, double factor, Source next, QWidget* curtain,
                          std::function<void()> done) {
    abandon();
    board_ = &b;
    shuffle_ = board::start_shuffle(b, factor);
    next_ = std::move(next);
    done_ = std::move(done);
    curtain_ = curtain;
    started_ = Clock::now();
    run_slice(first_slice);
}

void ShuffleRunner::abandon() {
    resume_.stop();
    board_ = nullptr;
    next_ = nullptr;
    done_ = nullptr;
    if (progress_) progress_->hide();
}

void ShuffleRunner::run_slice(std::chrono::milliseconds budget) {
    if (!board_) return;
    const auto slice_start = Clock::now();
    do shuffle_.run(*board_, kDrawsBetweenLooks, next_);
    while (!shuffle_.done() && Clock::now() - slice_start < budget);
    if (shuffle_.done()) {
        finish();
        return;
    }
    if (Clock::now() - started_ >= quiet) show_progress();
    resume_.start();
}

void ShuffleRunner::show_progress() {
    if (!curtain_) return;
    if (!progress_) {
        progress_ = new QLabel(curtain_);
        progress_->setObjectName("progress");
        progress_->setAlignment(Qt::AlignCenter);
        QFont font = progress_->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        progress_->setFont(font);
    }
    QPalette palette = progress_->palette();
    palette.setColor(QPalette::WindowText, text_on(curtain_->palette().color(QPalette::Window)));
    progress_->setPalette(palette);
    progress_->setGeometry(curtain_->rect());
    const double share = double(shuffle_.made) / double(shuffle_.total);  // total > made here
    progress_->setText(QStringLiteral("Míchám… %1 %").arg(int(std::floor(share * 100))));
    progress_->show();
}

void ShuffleRunner::finish() {
    board::finish_shuffle(*board_);
    std::function<void()> done = std::move(done_);
    abandon();
    if (done) done();
}

}  // namespace shell
