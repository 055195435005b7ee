#include "files/picture_list.h"

#include "files/lines.h"
#include "files/text.h"

#include <iterator>
#include <limits>
#include <string_view>

namespace files {

namespace {

// An entry's start is kept in 32 bits: a list file is refused long before
// 4 GiB, and a line that would start beyond is dropped as one past the limit.
using Offset = std::uint32_t;
constexpr std::size_t kLastStart = std::numeric_limits<Offset>::max();

// Calls f(start) for the start of each line, at most limit times.
template <class F>
void for_each_line(std::string_view s, std::size_t limit, F f) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size() && pos <= kLastStart && count < limit; ++count) {
        f(pos);
        pos = lines::next_line(s, pos);
    }
}

std::vector<Offset> line_starts(std::string_view s, std::size_t limit) {
    std::size_t count = 0;
    for_each_line(s, limit, [&](std::size_t) { ++count; });
    std::vector<Offset> starts;
    starts.reserve(count);  // exact: no spare capacity on a list of millions
    for_each_line(s, limit, [&](std::size_t pos) { starts.push_back(Offset(pos)); });
    return starts;
}

}  // namespace

PictureList PictureList::from_bytes(std::string bytes, std::size_t limit) {
    PictureList list;
    list.bytes_ = std::move(bytes);
    list.starts_ = line_starts(list.bytes_, limit);
    return list;
}

PictureList PictureList::from_paths(std::vector<QString> paths) {
    PictureList list;
    list.append(std::move(paths));
    return list;
}

void PictureList::append(std::vector<QString> paths) {
    added_.insert(added_.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
}

std::size_t PictureList::size() const { return starts_.size() + added_.size(); }

std::size_t PictureList::start(std::size_t i) const { return starts_[i]; }

std::string_view PictureList::bytes_of(std::size_t i) const {
    const std::string_view s(bytes_);
    const std::size_t from = start(i);
    return s.substr(from, lines::find_end(s, from) - from);
}

QString PictureList::entry(std::size_t i) const {
    return path(i).value_or(QString());
}

std::optional<QString> PictureList::path(std::size_t i) const {
    if (i >= size()) return QString();
    if (i >= starts_.size()) return added_[i - starts_.size()];
    const std::string_view line = bytes_of(i);
    if (line.size() > kMaxEntryBytes) return std::nullopt;
    return decode_line(line);
}

bool PictureList::set_current(std::ptrdiff_t i) {
    if (i < -1 || i >= std::ptrdiff_t(size())) return false;
    current_ = i;
    return true;
}

bool PictureList::previous() {
    return current_ > 0 && set_current(current_ - 1);
}

bool PictureList::next() {
    return current_ < std::ptrdiff_t(size()) - 1 && set_current(current_ + 1);
}

}  // namespace files
