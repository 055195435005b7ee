#include "files/settings.h"

#include "tests/support/temp_folder.h"

namespace files {

void PrintTo(const Settings& s, std::ostream* os) {
    const auto show = [os](const char* name, const auto& v) {
        *os << name << '=';
        if (!v) *os << "unset";
        else if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>) PrintTo(*v, os);
        else *os << +*v;
        *os << ' ';
    };
    show("list_path", s.list_path);
    show("window", s.window_colour);
    show("tile", s.tile_colour);
    show("foreground", s.foreground);
    show("style", s.line_style);
    show("factor", s.factor);
}

namespace {

// The values of a fully read file.
Settings all(const char16_t* path, std::uint32_t window, std::uint32_t tile, std::uint32_t fore,
             std::int16_t style, const char16_t* factor) {
    return {QString::fromUtf16(path), window, tile, fore, style, QString::fromUtf16(factor)};
}

// The values read before a failure: line 1 and the given colours.
Settings upto(const char16_t* path, std::initializer_list<std::uint32_t> colours) {
    Settings s;
    s.list_path = QString::fromUtf16(path);
    std::optional<std::uint32_t>* colour_fields[] = {&s.window_colour, &s.tile_colour, &s.foreground};
    std::size_t i = 0;
    for (const std::uint32_t c : colours) *colour_fields[i++] = c;
    return s;
}

struct SettingsCase {
    const char* name;
    std::string_view bytes;
    Settings values;
    SettingsMessage message;
};

constexpr auto none = SettingsMessage::none;
constexpr auto faulty = SettingsMessage::faulty;

const Settings typical = all(u"seznam.txt", 12632256, 255, 0, 1, u"1.5");
Settings with_style(std::int16_t s) { Settings v = upto(u"l", {1, 2, 3}); v.line_style = s; return v; }

const SettingsCase settings_cases[] = {
    // The same five items, however they are laid out, read alike.
    {"one_item_a_line", "seznam.txt\r\n12632256\r\n255\r\n0\r\n1\r\n1.5\r\n", typical, none},
    {"all_on_one_line", "seznam.txt\r\n12632256,255,0,1,1.5\r\n", typical, none},
    {"mixed_lone_lf_no_final_end", "seznam.txt\n12632256,255\n0\n1,1.5", typical, none},
    {"lone_cr", "seznam.txt\r12632256\r255,0\r1\r1.5\r", typical, none},
    {"spaces_around_items", "seznam.txt\r\n  12632256 ,255   ,  0,1 ,   1.5  \r\n", typical, none},
    {"quoted_items", "seznam.txt\r\n\"12632256\", \"255\" ,\"0\",\"1\",\"1.5\"\r\n", typical, none},
    // Empty items: 0, or empty text for the factor.
    {"blank_lines", "l\r\n\r\n\r\n\r\n\r\n\r\n", all(u"l", 0, 0, 0, 0, u""), none},
    {"empty_between_commas", "l\r\n,,,,\r\n", all(u"l", 0, 0, 0, 0, u""), none},
    {"quoted_comma_in_factor", "l\r\n1,2,3,4,\"2,5\"", all(u"l", 1, 2, 3, 4, u"2,5"), none},
    {"factor_not_a_number_is_text", "l\r\n1,2,3,4,abc", all(u"l", 1, 2, 3, 4, u"abc"), none},
    {"range_ends_accepted", "l\r\n0,16777215,-0,6,0", all(u"l", 0, 16777215, 0, 6, u"0"), none},
    // Line 1 is taken whole, nothing trimmed.
    {"path_whole", " C:\\Moje \"fotky\", 2023\\seznam.txt \r\n1,2,3,4,5",
     all(u" C:\\Moje \"fotky\", 2023\\seznam.txt ", 1, 2, 3, 4, u"5"), none},
    {"path_cp1250", "C:\\Hry\\Seznam obr\xE1zk\xF9.txt\r\n1,2,3,4,5",
     all(u"C:\\Hry\\Seznam obrázků.txt", 1, 2, 3, 4, u"5"), none},
    {"path_utf8", "C:\\Hry\\Seznam obr\xC3\xA1zk\xC5\xAF.txt\r\n1,2,3,4,5",
     all(u"C:\\Hry\\Seznam obrázků.txt", 1, 2, 3, 4, u"5"), none},
    {"byte_order_mark", "\xEF\xBB\xBFl\r\n1,2,3,4,5", all(u"l", 1, 2, 3, 4, u"5"), none},
    // Nothing after the fifth item is read.
    {"rest_of_line_ignored", "l\r\n1,2,3,4,5,x\"y,\"\r\nzzz\r\n", all(u"l", 1, 2, 3, 4, u"5"), none},
    {"later_lines_ignored", "l\r\n1\r\n2\r\n3\r\n4\r\n5\r\nnot,a,number\r\n\"", all(u"l", 1, 2, 3, 4, u"5"), none},
    // The file ends early.
    {"empty_file", "", Settings{}, faulty},
    {"only_line_1", "seznam.txt\r\n", upto(u"seznam.txt", {}), faulty},
    {"only_line_1_no_end", "seznam.txt", upto(u"seznam.txt", {}), faulty},
    {"four_items", "l\r\n1,2,3,4\r\n", with_style(4), faulty},
    // A refused item stops the reading; the items before it stay.
    {"line_style_7", "l\r\n1,2,3,7,2\r\n", upto(u"l", {1, 2, 3}), faulty},
    {"line_style_negative", "l\r\n1,2,3,-1,2\r\n", upto(u"l", {1, 2, 3}), faulty},
    {"line_style_beyond_16_bits", "l\r\n1,2,3,65537,2\r\n", upto(u"l", {1, 2, 3}), faulty},
    {"line_style_fraction", "l\r\n1,2,3,1.0,2\r\n", upto(u"l", {1, 2, 3}), faulty},
    {"colour_abc", "l\r\n1,abc,3,4,5\r\n", upto(u"l", {1}), faulty},
    {"colour_above_white", "l\r\n16777215,16777216,3,4,5\r\n", upto(u"l", {16777215}), faulty},
    {"colour_negative", "l\r\n-1,2,3,4,5\r\n", upto(u"l", {}), faulty},
    {"colour_fraction", "l\r\n12.5,2,3,4,5\r\n", upto(u"l", {}), faulty},
    {"colour_huge", "l\r\n1,2,99999999999999999999999,4,5\r\n", upto(u"l", {1, 2}), faulty},
    {"colour_inner_space", "l\r\n1,2 5,3,4,5\r\n", upto(u"l", {1}), faulty},
    {"text_after_closing_quote", "l\r\n1,\"2\"5,3,4,5\r\n", upto(u"l", {1}), faulty},
    {"quote_not_closed", "l\r\n1,2,3,4,\"5\r\n6\"\r\n", with_style(4), faulty},
};

class ParseSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ParseSettings, ReadsValuesUpToFailure) {
    const SettingsRead r = parse_settings(GetParam().bytes);
    EXPECT_EQ(r.values, GetParam().values);
    EXPECT_EQ(r.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseSettings, ::testing::ValuesIn(settings_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A faulty file says why: the item, its line and what it holds; a good one
// says nothing.
TEST(ParseSettings, AFaultNamesTheItemItsLineAndItsValue) {
    const struct {
        std::string_view bytes;
        const char* reason;
    } cases[] = {
        {"l\r\n16777216\r\n0\r\n0\r\n1\r\n1\r\n",
         "line 2: window colour \"16777216\" is not a whole number from 0 to 16777215"},
        {"l\r\n0,-1,0,1,1\r\n", "line 2: tile colour \"-1\" is not a whole number from 0 to 16777215"},
        {"l\r\n0\r\n0\r\n0\r\n7\r\n1\r\n", "line 5: line style \"7\" is not a whole number from 0 to 6"},
        {"l\r\n0\r\n0\r\n\"0\" x\r\n1\r\n1\r\n", "line 4: text colour has text after its quotes, or they do not close"},
        {"l\r\n0,0,0\r\n", "ends before the line style"},
        {"", "empty"},
        {"l\r\n0,0,0,1,1e308\r\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_settings(c.bytes).reason, QString::fromUtf8(c.reason)) << c.bytes;
    EXPECT_EQ(parse_settings("l\n0\r0\r\n0\n1\r\n \"2.5\"\n").factor_line, 6);
}

TEST(SettingsMessages, TextsAsShown) {
    EXPECT_EQ(message_text(SettingsMessage::missing),
              QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini"));
    EXPECT_EQ(message_text(SettingsMessage::faulty),
              QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini"));
    EXPECT_TRUE(message_text(SettingsMessage::none).isEmpty());
}

}  // namespace
}  // namespace files
