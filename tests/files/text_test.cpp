#include "files/text.h"

#include <QStringDecoder>

#include "tests/support/temp_folder.h"

namespace files {
namespace {

struct DecodeCase {
    const char* name;
    // Built from a plain literal, so it ends at the first zero byte; a row with a zero inside
    // would need an explicit length.
    std::string_view bytes;
    const char16_t* text;
};

// Valid UTF-8 reads as UTF-8; anything else, even one bad byte, as
// Windows-1250 for the whole line.
const DecodeCase decode_cases[] = {
    {"ascii", "Obrazky\\prvni.jpg", u"Obrazky\\prvni.jpg"},
    {"utf8", "Obr\xC3\xA1zky\\prvn\xC3\xAD \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.jpg",
     u"Obrázky\\první žluťoučký.jpg"},
    {"cp1250", "Obr\xE1zky\\prvn\xED \x9Elu\x9Dou\xE8k\xFD.jpg", u"Obrázky\\první žluťoučký.jpg"},
    {"cp1250_upper_half", "\x8A\x8D\x8E\xA3\xA5\xD8\xD9", u"ŠŤŽŁĄŘŮ"},
    {"utf8_four_bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"byte_order_mark_dropped", "\xEF\xBB\xBF" "abc", u"abc"},
    {"mark_kept_when_line_is_not_utf8", "\xEF\xBB\xBF\xE1", u"ď»żá"},
    {"overlong_is_not_utf8", "\xC0\xAF", u"ŔŻ"},
    {"surrogate_is_not_utf8", "\xED\xA0\x80", u"í\u00A0€"},
    {"cut_sequence_is_not_utf8", "a\xC3", u"aĂ"},
    {"beyond_unicode_is_not_utf8", "\xF4\x90\x80\x80", u"ô\u0090€€"},
    {"empty", "", u""},
};

class DecodeLine : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLine, ReadsAsExpected) {
    EXPECT_EQ(decode_line(GetParam().bytes), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeLine, ::testing::ValuesIn(decode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Our table must agree with the system's converter, where it has one, on every byte.
TEST(Windows1250, TableMatchesSystemConverter) {
    QStringDecoder probe("windows-1250");
    if (!probe.isValid()) GTEST_SKIP() << "no system converter for Windows-1250";
    // An int, because an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        // A decoder keeps state between calls, so a new one keeps each byte independent of the
        // last.
        QStringDecoder decoder("windows-1250");
        const QString expected = decoder.decode(QByteArrayView(&c, 1));
        // Stops the test before expected[0] could index an empty string.
        ASSERT_EQ(expected.size(), 1) << "byte " << b;
        EXPECT_EQ(windows_1250_char(static_cast<unsigned char>(b)), expected[0]) << "byte " << b;
    }
}

// Encoding gives every byte back from its character, and refuses text that
// the code page cannot write.
TEST(Windows1250, EncodingGivesTheBytesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(encode_windows_1250(decode_windows_1250(all)), all);
    EXPECT_EQ(encode_windows_1250(QString::fromUtf16(u"kůň")), "k\xF9\xF2");
    EXPECT_EQ(encode_windows_1250(QString::fromUtf16(u"kůň \U0001F600")), std::nullopt);
    EXPECT_EQ(encode_windows_1250(QString::fromUtf16(u"Ж")), std::nullopt);
}

}  // namespace
}  // namespace files
