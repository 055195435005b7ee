/*
 * Checks PictureList, which holds the entries of a list file and a current position among them.
 * The tests build lists from raw bytes or from ready paths, then read them back by index and step
 * through them. A table fixes how line ends and encodings are read, and random bytes are compared
 * with a plain splitter used as an oracle. The rest covers the limits on lines and entry length,
 * the ends of the list, and paths appended after the file's lines.
 */
#include "files/picture_list.h"

#include <random>
#include <string>
#include <vector>

#include "tests/support/plain_split.h"
#include "tests/support/temp_folder.h"

namespace files {
namespace {

using support::oracle::split_plainly;

// Reads by index through entry, so a comparison covers the count, the order and the decoded text
// at once. An entry that is no path shows here as empty text, which is why the length test asks
// path as well.
std::vector<QString> entries(const PictureList& list) {
    std::vector<QString> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.entry(i));
    return out;
}

struct ListCase {
    const char* name;
    std::string_view bytes;
    std::vector<QString> entries;
};

// CR, LF and CRLF each end one line, and an end at the very end of the file opens no further
// entry. So "\r\r\n" is a lone CR and then a CRLF, two empty entries, while "\n\r" is two separate
// ends. In the last case the first line is not valid UTF-8 and the second is, yet both must give
// the same text.
const ListCase list_cases[] = {
    {"two_lines_no_final_end", "a.jpg\r\nb.jpg", {"a.jpg", "b.jpg"}},
    {"final_crlf_adds_nothing", "a.jpg\r\nb.jpg\r\n", {"a.jpg", "b.jpg"}},
    {"blank_line_is_an_entry", "a.jpg\r\n\r\nb.jpg\r\n", {"a.jpg", "", "b.jpg"}},
    {"lone_cr_and_lone_lf", "a\rb\nc\r\n\n", {"a", "b", "c", ""}},
    {"lf_then_cr_is_two_ends", "\n\r", {"", ""}},
    {"cr_then_crlf", "\r\r\n", {"", ""}},
    {"only_a_line_end", "\r\n", {""}},
    {"no_line_at_all", "", {}},
    {"whole_line_is_the_path", " C:\\a b, \"c\".jpg \r\n", {" C:\\a b, \"c\".jpg "}},
    {"each_line_decoded_alone", "Obr\xE1zky\\prvn\xED.jpg\r\nObr\xC3\xA1zky\\prvn\xC3\xAD.jpg",
     {QStringLiteral("Obrázky\\první.jpg"), QStringLiteral("Obrázky\\první.jpg")}},
};

class ListFromBytes : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFromBytes, EveryLineIsAnEntry) {
    const PictureList list = PictureList::from_bytes(std::string(GetParam().bytes));
    EXPECT_EQ(entries(list), GetParam().entries);
    EXPECT_EQ(list.current(), -1);
    // An index one past the last entry gives empty text.
    EXPECT_TRUE(list.entry(list.size()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFromBytes, ::testing::ValuesIn(list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListFromBytes, MatchesPlainSplitOnRandomFiles) {
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20240611);
    // Four of the eight characters are line ends, so that CR and LF meet in every order. The byte
    // E1 is never followed by a UTF-8 continuation byte here, so no line holding it is valid
    // UTF-8; it must come out as á, which is also its Latin-1 meaning, so fromLatin1 can give the
    // expected text.
    const std::string alphabet = "ab \r\n\r\n\xE1";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 48, ' ');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        const std::vector<std::string> expected = split_plainly(bytes);
        const PictureList list = PictureList::from_bytes(bytes);
        ASSERT_EQ(list.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(list.entry(i), QString::fromLatin1(expected[i])) << "round " << round;
    }
}

TEST(ListFromBytes, StopsAfterLimit) {
    // The second argument caps the entries: of five lines the first three stay and the rest are
    // dropped without a failure.
    const PictureList list = PictureList::from_bytes("1\r\n2\r\n3\r\n4\r\n5", 3);
    EXPECT_EQ(entries(list), (std::vector<QString>{"1", "2", "3"}));
}

TEST(ListFromBytes, TenMillionLinesAllReachable) {
    constexpr std::size_t n = PictureList::kMaxLines;
    std::string bytes;
    bytes.reserve(2 * n + 16);
    // One line fewer than the limit, so that "last" is entry n - 1, the final one allowed, and
    // "over" falls just beyond it.
    for (std::size_t i = 0; i + 1 < n; ++i) bytes += "x\n";
    bytes += "last\r\nover\r\n";
    PictureList list = PictureList::from_bytes(std::move(bytes));
    ASSERT_EQ(list.size(), n);
    EXPECT_EQ(list.entry(n - 1), "last");
    // Starts one before the end: the first step reaches n - 1 and the second must fail without
    // moving.
    ASSERT_TRUE(list.set_current(std::ptrdiff_t(n) - 2));
    EXPECT_TRUE(list.next());
    EXPECT_FALSE(list.next());
    EXPECT_EQ(list.current(), std::ptrdiff_t(n) - 1);
}

// An entry longer than any path names no file: it is never made text, and
// its neighbours are untouched.
TEST(ListFromBytes, EntryLongerThanAnyPathIsNoPath) {
    constexpr std::size_t most = PictureList::kMaxEntryBytes;
    // One entry exactly at the limit and one a single byte over it pin down the boundary: the
    // first is still a path, the second gives nullopt.
    const std::string longest(most, 'a');
    const std::string too_long(most + 1, 'b');
    PictureList list = PictureList::from_bytes("x.jpg\r\n" + longest + "\r\n" + too_long + "\r\ny.jpg");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.path(1), QString::fromStdString(longest));
    EXPECT_EQ(list.path(2), std::nullopt);
    EXPECT_TRUE(list.entry(2).isEmpty());
    EXPECT_EQ(list.path(3), "y.jpg");
    ASSERT_TRUE(list.set_current(2));  // a step onto it, and past it
    EXPECT_TRUE(list.next());
    EXPECT_EQ(list.current(), 3);
}

TEST(PictureListCurrent, MovesWithinBoundsOnly) {
    PictureList list = PictureList::from_bytes("a\r\nb\r\nc\r\n");
    EXPECT_EQ(list.current(), -1);
    // With three entries the valid indexes are 0 to 2. A refused index must leave the current
    // entry alone, here still -1, the state of a new list.
    EXPECT_FALSE(list.set_current(3));
    EXPECT_FALSE(list.set_current(-2));
    EXPECT_EQ(list.current(), -1);

    ASSERT_TRUE(list.set_current(2));
    EXPECT_FALSE(list.next());  // no wrap at the last entry
    EXPECT_EQ(list.current(), 2);
    EXPECT_TRUE(list.previous());
    EXPECT_EQ(list.current(), 1);

    ASSERT_TRUE(list.set_current(0));
    EXPECT_FALSE(list.previous());  // no wrap at the first entry
    EXPECT_EQ(list.current(), 0);
}

TEST(PictureListCurrent, EmptyListHasNoCurrentEntry) {
    PictureList list = PictureList::from_bytes("");
    // A step from -1 would land on index 0, which an empty list does not have, so every move is
    // refused.
    EXPECT_FALSE(list.next());
    EXPECT_FALSE(list.previous());
    EXPECT_FALSE(list.set_current(0));
    EXPECT_EQ(list.current(), -1);
}

// Paths handed to the game follow the file's lines, each whole and as given:
// a line end or a backslash in a file name splits or changes nothing. The
// indexes and the current entry stay as they were.
TEST(PictureListAppend, PathsFollowTheLinesExactly) {
    PictureList list = PictureList::from_bytes("a.jpg\r\nb.jpg\r\n");
    // Stands on the last line of the file, so that the step after the appends must cross from the
    // lines into the appended paths.
    ASSERT_TRUE(list.set_current(1));
    const QString odd = QStringLiteral("/fotky/řádek\nzlom\r.jpg");
    const QString windows_like = QStringLiteral("/fotky/C:\\obr\u00E1zek.jpg");
    list.append({odd, windows_like});
    // Appending nothing between two real appends must neither add an entry nor shift the later
    // ones.
    list.append({});
    list.append({QStringLiteral("/z.jpg")});
    EXPECT_EQ(entries(list), (std::vector<QString>{"a.jpg", "b.jpg", odd, windows_like, "/z.jpg"}));
    EXPECT_EQ(list.path(2), odd);
    EXPECT_EQ(list.current(), 1);
    EXPECT_TRUE(list.next());
    EXPECT_EQ(list.current(), 2);
    EXPECT_TRUE(list.entry(5).isEmpty());
}

TEST(PictureListAppend, FromPathsAlone) {
    EXPECT_EQ(PictureList::from_paths({}).size(), 0u);
    // An empty path still takes up an index, as a blank line of a list file does.
    PictureList list = PictureList::from_paths({"/a b.jpg", ""});
    EXPECT_EQ(entries(list), (std::vector<QString>{"/a b.jpg", ""}));
    EXPECT_EQ(list.current(), -1);
    EXPECT_EQ(list.path(1), QString());  // an empty entry: no picture, not a failure
}

}  // namespace
}  // namespace files
