// Any bytes as a settings file: no crash, and the result keeps its promises.
#include "files/settings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool has_line_end(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace files;
    const SettingsRead r = parse_settings(std::string_view(reinterpret_cast<const char*>(data), size));
    const Settings& v = r.values;
    // Values are read in file order: each one set means all before it are.
    const bool read[] = {v.list_path.has_value(), v.window_colour.has_value(), v.tile_colour.has_value(),
                         v.foreground.has_value(), v.line_style.has_value(), v.factor.has_value()};
    for (int i = 1; i < 6; ++i) check(!read[i] || read[i - 1]);
    // No message exactly when all were read; a parse never says missing.
    check((r.message == SettingsMessage::none) == read[5]);
    check(r.message != SettingsMessage::missing);
    for (const auto& colour : {v.window_colour, v.tile_colour, v.foreground}) check(!colour || *colour <= 0xFFFFFF);
    check(!v.line_style || (*v.line_style >= 0 && *v.line_style <= 6));
    check(!v.list_path || !has_line_end(*v.list_path));
    check(!v.factor || !has_line_end(*v.factor));
    return 0;
}
