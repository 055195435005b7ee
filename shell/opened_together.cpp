/*
 * Inserts each start at its sorted place, so joining their pictures front to back needs no sort.
 */
#include "shell/opened_together.h"

#include <algorithm>

namespace shell {

OpenedTogether::OpenedTogether(std::int64_t order, std::vector<QString> pictures) {
    starts_.emplace_back(order, std::move(pictures));
}

std::vector<QString> OpenedTogether::add(std::int64_t order, std::vector<QString> pictures) {
    // With 10, 20 and 30 held, another 20 goes in just before 30.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), order,
                                        [](std::int64_t o, const auto& start) { return o < start.first; });
    starts_.emplace(after, order, std::move(pictures));
    std::vector<QString> all;
    // Copies, since the next call lists these pictures again.
    for (const auto& start : starts_) all.insert(all.end(), start.second.begin(), start.second.end());
    return all;
}

}  // namespace shell
