// Any bytes as a list file: the entries match a plain split of the lines, and
// moving the current entry stays within the list.
#include "picture_list.h"
#include "plain_split.h"
#include "text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pictures::oracle::split_plainly;

void check(bool ok) {
    if (!ok) std::abort();
}

void walk(pictures::PictureList& list) {
    const auto last = std::ptrdiff_t(list.size()) - 1;
    check(!list.set_current(last + 1) && !list.set_current(-2));
    while (list.next()) {
        check(list.current_text() == list.entry(std::size_t(list.current())));
        check(list.current_path() == list.path(std::size_t(list.current())));
    }
    check(list.current() == last);
    while (list.previous()) {}
    check(list.current() == (last < 0 ? -1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the line limit (0: the real one), the rest is the file.
    const std::size_t limit = data[0] == 0 ? pictures::PictureList::max_lines : data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    pictures::PictureList list = pictures::PictureList::from_bytes(std::string(file), limit);
    const std::vector<std::string> expected = split_plainly(file, limit);
    check(list.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool too_long = expected[i].size() > pictures::PictureList::max_entry_bytes;
        check(list.path(i).has_value() == !too_long);
        check(list.entry(i) == (too_long ? QString() : pictures::decode_line(expected[i])));
    }
    check(list.entry(list.size()).isEmpty());
    walk(list);
    return 0;
}
