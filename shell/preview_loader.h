// The chooser's pictures, decoded on a thread of their own so that a huge
// picture never stops the windows, with the neighbours of the current entry
// decoded ahead so that stepping through a folder of photos is instant.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "loader.h"

namespace pictures {
class PictureList;
}

class PreviewLoader : public QObject {
    Q_OBJECT
public:
    // Puts the picture of entry (-1 for no entry) in the preview.
    using Show = std::function<void(const QImage&, std::ptrdiff_t entry)>;

    // Decoded pictures kept at most: the current entry, the one before it
    // and two after it in the direction of the last step.
    static constexpr std::size_t kept = 4;

    // Pictures of list's entries (list must outlive this) are decoded at
    // size device pixels with ratio dpr; show puts one in the preview.
    PreviewLoader(const pictures::PictureList& list, QSize size, qreal dpr, Show show);
    // Stops the decode under way at its next read, and waits for that.
    ~PreviewLoader() override;

    // A step onto the list's current entry (the chooser's opening, "<" and
    // ">", a drop). Its picture is shown at once if it is at hand, else as
    // soon as it is decoded: the step never waits for a decode, which takes
    // a camera's photo some 70 ms, so the window's thread is free meanwhile.
    // An entry with no picture shows none. One that fails leaves the preview
    // as the steps before it left it, as if every step had been decoded in
    // turn.
    void step();
    // True when every step so far has shown its picture or failed.
    bool settled() const { return steps_.empty(); }
    // Runs f once settled: at once when it is.
    void when_settled(std::function<void()> f);

    // Entries whose decoded outcome is kept, for the tests of the read-ahead.
    std::vector<std::size_t> kept_entries() const;
    // How often a decode of entry's picture was begun, stopped ones included.
    int decodes_begun(std::size_t entry) const;

private:
    class Worker;
    struct Outcome {
        pictures::Loaded status;
        QImage image;
    };

    void advance();
    void want_unsettled();
    const Outcome* outcome_of(std::ptrdiff_t entry);
    void settle();
    void read_ahead();

    const pictures::PictureList& list_;
    Show show_;
    std::vector<std::ptrdiff_t> steps_;  // unsettled steps, in order; -1 for no entry
    std::map<std::size_t, Outcome> kept_;
    Outcome immediate_{};                // the outcome of an entry that needs no decode
    std::vector<std::function<void()>> waiting_;
    std::ptrdiff_t last_ = -1;           // the entry of the last step
    int direction_ = 1;                  // of the last step that moved: +1 or -1
    std::unique_ptr<Worker> worker_;
};
