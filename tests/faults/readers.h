// The game's readers, each run on files made for it, and the outcomes it
// may have when the system fails under it: the outcomes that the game
// already knows (the settings message, a picture that cannot be read, a
// folder giving fewer pictures) or the outcome of a clean run. Anything
// else (a half-read picture taken as whole, a list spliced from two
// versions of its file) is a problem, described.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace readers {

struct Outcome {
    std::string kind;     // what the reader gave: "whole", "failed", "missing", "fewer", ...
    std::string problem;  // empty when it is an outcome the game knows
};

class Reader {
public:
    virtual ~Reader() = default;
    // Writes the reader's files into the current folder and runs it once
    // cleanly, for the outcome that every other run is held to.
    virtual void make() = 0;
    virtual Outcome run() = 0;
    // The file that a test may change while the reader runs, relative to
    // the current folder; empty when there is none.
    virtual QString file() const { return {}; }
};

// The settings file alone: start-up with a picture given, which reads the
// settings file of the current folder and nothing else.
std::unique_ptr<Reader> settings_reader();
// The settings file, then the list it names: start-up in a game folder.
std::unique_ptr<Reader> list_reader();
// A camera's JPEG with its Exif copy, as the chooser loads it.
std::unique_ptr<Reader> jpeg_reader();
std::unique_ptr<Reader> png_reader();
// A folder handed to the game, with pictures, a link, a hidden file, a
// subfolder and a file that is no picture, and two pictures given on their
// own (one without a suffix, known by its first bytes).
std::unique_ptr<Reader> folder_reader();

struct Named {
    const char* name;
    std::function<std::unique_ptr<Reader>()> make;
};
const std::vector<Named>& all_readers();

inline void PrintTo(const Named& reader, std::ostream* out) { *out << reader.name; }

}  // namespace readers
