// The picture list `pictures`: one picture path per line of the list
// file, and the current entry.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// Holds the file's bytes once and where each entry starts; an entry is
// decoded when it is asked for. Costs the file's size plus 4 bytes an entry.
// Paths handed to the game (the command line, a drop) follow the file's
// lines as entries of their own, kept as text. Entries are only ever added
// after the last one, so an entry's index never changes.
class PictureList {
public:
    static constexpr std::size_t kMaxLines = 10'000'000;
    // The longest path that any system takes, in bytes. A longer entry names
    // no file, and is never decoded into text: a list of one huge line would
    // otherwise make a string of gigabytes.
    static constexpr std::size_t kMaxEntryBytes = 32'767;

    // Every line whole is an entry, an empty one too; CR LF, a lone CR and a
    // lone LF end a line; a line end after the last line adds no entry. Lines
    // after the limit-th are dropped, and so are lines starting 4 GiB or more
    // into the bytes. Throws std::bad_alloc when memory runs out.
    static PictureList from_bytes(std::string bytes, std::size_t limit = kMaxLines);
    // A list of these paths, in this order, without a list file.
    static PictureList from_paths(std::vector<QString> paths);

    // Adds paths as entries after the last one, each exactly as given: not
    // split at line ends, not decoded, never too long. The current entry
    // stays as it is. Throws std::bad_alloc when memory runs out.
    void append(std::vector<QString> paths);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Entry i as text: empty for i >= size(), and for an entry longer than
    // kMaxEntryBytes, which path() tells apart.
    QString entry(std::size_t i) const;
    // Entry i as the path of a picture; nullopt when it is too long to name a
    // file, which makes it a picture that cannot be read. Empty for i >= size().
    std::optional<QString> path(std::size_t i) const;

    // The current entry: -1 for none, else 0 .. size() - 1.
    std::ptrdiff_t current() const { return current_; }
    // Refused (false, current entry unchanged) outside -1 .. size() - 1.
    bool set_current(std::ptrdiff_t i);

    // Move by one entry when the current index is above 0, or below
    // size() - 1; never wrap. True when the current entry moved.
    bool previous();
    bool next();

private:
    std::size_t start(std::size_t i) const;
    std::string_view bytes_of(std::size_t i) const;  // i < size(), without its line end

    std::string bytes_;
    std::vector<std::uint32_t> starts_;  // where each entry starts in bytes_
    std::vector<QString> added_;         // entries size() - added_.size() and on
    std::ptrdiff_t current_ = -1;
};

}  // namespace files
