// Any bytes as a list file: the entries match a plain split of the lines, and
// moving the current entry stays within the list.
//
// What a run costs is memory: under AddressSanitizer every allocation is
// slow and lands on memory not touched lately. So the lines are split the
// plain way without copying them (the tests' split_plainly keeps a string of
// each), and each line is decoded once by the list and once by the check.
#include "files/picture_list.h"
#include "files/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using files::PictureList;

void check(bool ok) {
    if (!ok) std::abort();
}

// Calls f(line) for each line of s, at most limit of them, byte by byte as
// split_plainly splits: CR LF, a lone CR and a lone LF each end a line, and
// a final line end adds none.
template <class F>
void each_line_plainly(std::string_view s, std::size_t limit, F f) {
    std::size_t count = 0, start = 0;
    for (std::size_t i = 0; i < s.size() && count < limit; ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        f(s.substr(start, i - start));
        ++count;
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < s.size() && count < limit) f(s.substr(start));
}

// Steps to the last entry and back to the first, never past either end.
void walk(PictureList& list) {
    const auto last = std::ptrdiff_t(list.size()) - 1;
    check(list.current() == -1);
    check(!list.set_current(last + 1) && !list.set_current(-2) && list.current() == -1);
    std::ptrdiff_t steps = -1;
    while (list.next()) check(list.current() == ++steps);
    check(list.current() == last);
    while (list.previous()) check(list.current() == --steps);
    check(list.current() == (last < 0 ? -1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the line limit (0: the real one), the rest is the file.
    const std::size_t limit = data[0] == 0 ? PictureList::kMaxLines : data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    PictureList list = PictureList::from_bytes(std::string(file), limit);
    std::size_t i = 0;
    each_line_plainly(file, limit, [&](std::string_view line) {
        check(i < list.size());
        const std::optional<QString> path = list.path(i);
        if (line.size() > PictureList::kMaxEntryBytes) {
            check(!path && list.entry(i).isEmpty());
        } else {
            check(path && *path == files::decode_line(line));
        }
        ++i;
    });
    check(list.size() == i);
    check(list.entry(i).isEmpty() && list.path(i) == QString());
    walk(list);
    return 0;
}
