// The lines of a list file, split the slow and obvious way: the oracle that
// the list reader is checked against, by its tests and by its fuzz target.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace support::oracle {

// CR LF, a lone CR and a lone LF each end a line; a final line end adds no
// entry; at most `limit` lines.
inline std::vector<std::string> split_plainly(std::string_view s,
                                              std::size_t limit = std::numeric_limits<std::size_t>::max()) {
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

}  // namespace support::oracle
