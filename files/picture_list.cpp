#include "picture_list.h"

#include "lines.h"
#include "text.h"

#include <limits>
#include <string_view>

namespace pictures {

namespace {

// Calls f(start) for the start of each line, at most limit times.
template <class F>
void for_each_line(std::string_view s, std::size_t limit, F f) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size() && count < limit; ++count) {
        f(pos);
        pos = lines::next_line(s, pos);
    }
}

template <class Offset>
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
    if (list.bytes_.size() <= std::numeric_limits<std::uint32_t>::max())
        list.starts32_ = line_starts<std::uint32_t>(list.bytes_, limit);
    else
        list.starts64_ = line_starts<std::uint64_t>(list.bytes_, limit);
    return list;
}

std::size_t PictureList::size() const {
    return starts64_.empty() ? starts32_.size() : starts64_.size();
}

std::size_t PictureList::start(std::size_t i) const {
    return starts64_.empty() ? std::size_t(starts32_[i]) : std::size_t(starts64_[i]);
}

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
    const std::string_view line = bytes_of(i);
    if (line.size() > max_entry_bytes) return std::nullopt;
    return decode_line(line);
}

bool PictureList::set_current(std::ptrdiff_t i) {
    if (i < -1 || i >= std::ptrdiff_t(size())) return false;
    current_ = i;
    return true;
}

QString PictureList::current_text() const {
    return current_ < 0 ? QString() : entry(std::size_t(current_));
}

std::optional<QString> PictureList::current_path() const {
    return current_ < 0 ? QString() : path(std::size_t(current_));
}

bool PictureList::previous() {
    return current_ > 0 && set_current(current_ - 1);
}

bool PictureList::next() {
    return current_ < std::ptrdiff_t(size()) - 1 && set_current(current_ + 1);
}

}  // namespace pictures
