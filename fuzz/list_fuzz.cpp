// Any bytes as a list file: the entries match a plain split of the lines, and
// moving the current entry stays within the list.
#include "picture_list.h"
#include "text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The lines as a list file means them, the slow and obvious way.
std::vector<std::string> split_plainly(std::string_view s, std::size_t limit) {
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < s.size() && out.size() < limit; ++i) {
        if (s[i] != '\r' && s[i] != '\n') {
            line += s[i];
            continue;
        }
        out.push_back(line);
        line.clear();
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    if (!line.empty() && out.size() < limit) out.push_back(line);
    return out;
}

void walk(pictures::PictureList& list) {
    const auto last = std::ptrdiff_t(list.size()) - 1;
    check(!list.set_current(last + 1) && !list.set_current(-2));
    while (list.next()) check(list.current_text() == list.entry(std::size_t(list.current())));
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
    for (std::size_t i = 0; i < expected.size(); ++i) check(list.entry(i) == pictures::decode_line(expected[i]));
    check(list.entry(list.size()).isEmpty());
    walk(list);
    return 0;
}
