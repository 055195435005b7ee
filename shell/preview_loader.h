// The chooser's pictures, decoded on workers of their own so that a huge
// picture never stops the windows, with the neighbours of the current entry
// decoded ahead so that stepping through a folder of photos is instant.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "pictures/loader.h"
#include "shell/worker.h"

namespace files {
class PictureList;
}

namespace shell {

class PreviewLoader : public QObject {
    Q_OBJECT
public:
    enum class Shown {
        picture,   // the picture of a step (null for an entry with no picture)
        meanwhile, // until a step's picture is decoded: the camera's small copy
                   // of it, or the picture shown last again
        held,      // the step's picture waits for an earlier read of its file
                   // that has not returned; the picture (null) is not shown
        waiting,   // the step's picture waits for a thread, as every one is in
                   // a read; the picture (null) is not shown
        read,      // the step's picture, held or waiting before, is being read
                   // now; the picture (null) is not shown
    };
    // Puts the picture of entry (-1 for no entry) in the preview.
    using Show = std::function<void(const QImage&, std::ptrdiff_t entry, Shown)>;

    // Decoded pictures kept at most: the current entry, the one before it
    // and two after it in the direction of the last step.
    static constexpr std::size_t kKept = 4;

    // Reads a picture as pictures::load_picture does; on the decoders' threads.
    using Decode = std::function<files::Result<pictures::PictureLoad>(
        const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop, const pictures::Early& early)>;

    // Pictures of list's entries (list must outlive this) are decoded at
    // size device pixels with ratio dpr, by decode when given, else by
    // pictures::load_picture; show puts one in the preview.
    PreviewLoader(const files::PictureList& list, QSize size, qreal dpr, Show show, Decode decode = {});
    // Stops the decodes under way, without waiting for them.
    ~PreviewLoader() override;

    // A step onto the list's current entry (the chooser's opening, "<" and
    // ">", a drop). Its picture is shown at once if it is at hand, else as
    // soon as it is decoded: the step never waits for a decode, which takes
    // a camera's photo some 70 ms, so the window's thread is free meanwhile.
    // Meanwhile the small copy that cameras keep in the file stands in, a
    // few milliseconds after the step. An entry with no picture shows none.
    // One that fails leaves the preview as the steps before it left it, as
    // if every step had been decoded in turn.
    void step();
    // True when every step so far has shown its picture or failed.
    bool settled() const { return steps_.empty(); }

signals:
    // Every step so far has shown its picture or failed: after each step,
    // within it when its picture was at hand, else once it is decoded.
    void steps_done();

private:
    static constexpr std::size_t kDecoders = 2;
    struct Decoder;
    struct Job {
        std::size_t entry;
        QString path;  // not empty
    };
    struct Outcome {
        pictures::Loaded status;
        QImage image;
        QString why{};  // for a failure
    };

    void want(std::vector<Job> jobs, shell::Worker::Need need);
    void dispatch();
    void early_copy(std::size_t entry, QImage copy);
    void advance();
    void show_meanwhile();
    void tell_held(std::ptrdiff_t newest);
    void want_unsettled();
    const Outcome* outcome_of(std::ptrdiff_t entry);
    void read_ahead();

    const files::PictureList& list_;
    Show show_;
    std::vector<std::ptrdiff_t> steps_;  // unsettled steps, in order; -1 for no entry
    std::map<std::size_t, Outcome> kept_;
    // The cameras' small copies of pictures still being decoded, the newest
    // last; at most `kKept`.
    std::deque<std::pair<std::size_t, QImage>> copies_;
    Outcome immediate_{};                // the outcome of an entry that needs no decode
    QImage shown_;                       // the picture shown last
    std::ptrdiff_t shown_entry_ = -1;    // and its entry
    std::ptrdiff_t stand_in_ = -1;       // the entry whose small copy is shown, if any
    // The step told what it waits for, and what
    std::pair<std::ptrdiff_t, shell::Worker::Wait> held_told_{-1, shell::Worker::Wait::none};
    std::ptrdiff_t last_ = -1;           // the entry of the last step
    int direction_ = 1;                  // of the last step that moved: +1 or -1
    const Decode decode_;
    const QSize size_;
    const qreal dpr_;
    std::deque<Job> queue_;  // decodes wanted and not begun, in order
    shell::Worker::Need need_ = shell::Worker::Need::asked;  // who wants them
    std::array<std::unique_ptr<Decoder>, kDecoders> decoders_;
};

}  // namespace shell
