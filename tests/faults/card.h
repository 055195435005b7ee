// A memory card that the tests mount: a FUSE file system (card.py, in a
// process of its own) that serves the files of a folder read-only, and whose
// reads of a file can be made to fail, or to hang, from an offset on, as a
// card that goes bad or a share that stops answering.
//
// Nothing here waits on a clock: the card says when it is mounted and when it
// holds a read, and the test waits for those words, for as long as they take.
#pragma once

#include <QString>

#include <deque>
#include <string>
#include <vector>

#include <sys/types.h>

namespace faults {

class Card {
public:
    // Mounts a card at mount_point (an empty folder) that serves the files of
    // source. When the system cannot mount it (no FUSE device, no rights),
    // mounted() is false and why() says why.
    Card(const QString& source, const QString& mount_point);
    // Releases the reads it holds, unmounts it and waits for its process.
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Reads of the file at path (relative to the card) that reach offset
    // fail with EIO; the bytes before it are served.
    void fail_from(const QString& path, qint64 offset);
    // Reads of the file at path that reach offset are held, until release()
    // or serve(); for a folder, the listing of it (offset 0).
    void hang_from(const QString& path, qint64 offset);
    // Waits until the card holds a read, and gives its path and offset
    // ("foto.jpg 0"). A read held before the call counts.
    std::string wait_for_hold();
    // Every read held so far that wait_for_hold() did not give, in order
    // ("foto.jpg 0" each); none is given twice.
    std::vector<std::string> held_reads();
    // The reads held fail with EIO, and no read is held again until the next
    // hang_from().
    void release();
    // Reads of path are served whole again, those held included.
    void serve(const QString& path);

private:
    void command(const std::string& line);
    std::string next_line();  // empty when the card ended

    pid_t process_ = -1;
    int to_card_ = -1;
    int from_card_ = -1;
    std::string buffered_;
    std::deque<std::string> holds_;  // "held" lines that came ahead of a command's "ok"
    bool mounted_ = false;
    std::string why_;
};

// Whether a card that cannot be mounted fails the test rather than skips it:
// under CI (CI set in the environment), whose machine has FUSE, a card that
// does not mount is a fault of the machine's set-up, not a reason to pass.
bool card_required();

}  // namespace faults

// Ends the test at once when card (a Card) is not mounted: a failure under
// CI, a skip elsewhere, with the reason either way.
#define END_UNLESS_MOUNTED(card)                                                               \
    do {                                                                                       \
        if ((card).mounted()) break;                                                           \
        if (faults::card_required()) FAIL() << "no card can be mounted here: " << (card).why(); \
        GTEST_SKIP() << "no card can be mounted here: " << (card).why();                        \
    } while (false)
