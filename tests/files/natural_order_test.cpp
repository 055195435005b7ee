#include "files/natural_order.h"

#include "tests/support/temp_folder.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace files {
namespace {

// Names in the order a file manager shows them; each case is sorted from
// every order of a seeded shuffle and must come out as written.
struct OrderCase {
    const char* name;
    std::vector<QString> names;
};

const OrderCase order_cases[] = {
    {"numbers_by_value", {"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg", "IMG_100.jpg"}},
    {"letter_case_aside", {"alfa.png", "Beta.png", "cesta.png", "DELTA.png"}},
    {"accents_aside", {"čáp.jpg", "cesta.jpg", "dub.jpg", "Žába.jpg", "zebra.jpg"}},
    {"leading_zeros_by_value", {"7.jpg", "08.jpg", "9.jpg", "010.jpg"}},
    {"several_numbers", {"2023-5-9.jpg", "2023-5-10.jpg", "2023-11-1.jpg", "2024-1-1.jpg"}},
    {"digits_before_letters", {"1.jpg", "9.jpg", "a.jpg", "b.jpg", "b1.jpg", "b2.jpg"}},
    {"number_longer_than_any_integer",
     {"x99999999999999999999999.jpg", "x100000000000000000000000.jpg", "x100000000000000000000001.jpg"}},
    {"prefix_first", {"a", "a1", "a1b", "a2"}},
    // Alike but for case, accents or zeros: the code points decide, upper case first.
    {"ties_by_code_point", {"ABC.jpg", "Abc.jpg", "abc.jpg", "ábc.jpg"}},
    {"zero_ties_by_code_point", {"IMG_002.jpg", "IMG_02.jpg", "IMG_2.jpg"}},
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, SortsAsAFileManagerShows) {
    const std::vector<QString>& expected = GetParam().names;
    std::mt19937 random(20260101);
    for (int round = 0; round < 20; ++round) {
        std::vector<QString> names = expected;
        std::shuffle(names.begin(), names.end(), random);
        sort_naturally(names);
        ASSERT_EQ(names, expected) << "round " << round;
    }
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_LT(natural_compare(expected[i], expected[i + 1]), 0) << expected[i].toStdString();
        EXPECT_GT(natural_compare(expected[i + 1], expected[i]), 0) << expected[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NaturalOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// On random names of digits, zeros, letters of both cases and accents, the
// comparison is a total order: 0 only for equal names, the reverse
// comparison opposite, and a sorted sequence ordered pair by pair.
TEST(NaturalOrderRandom, IsATotalOrder) {
    std::mt19937 random(4242);
    const QString alphabet = QStringLiteral("0019aAáb_ .Č");
    const auto random_name = [&] {
        QString s;
        for (std::size_t n = random() % 7; n > 0; --n) s += alphabet[qsizetype(random() % alphabet.size())];
        return s;
    };
    std::vector<QString> names;
    for (int i = 0; i < 400; ++i) names.push_back(random_name());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString& a = names[i];
        const QString& b = names[(i * 7 + 3) % names.size()];
        const int ab = natural_compare(a, b), ba = natural_compare(b, a);
        EXPECT_EQ(ab == 0, a == b) << a.toStdString() << " | " << b.toStdString();
        EXPECT_EQ(ab < 0, ba > 0) << a.toStdString() << " | " << b.toStdString();
    }
    sort_naturally(names);
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        ASSERT_LE(natural_compare(names[i], names[i + 1]), 0) << i;
    // Transitivity: every later name compares at least as large as every earlier one.
    for (std::size_t i = 0; i < names.size(); i += 13)
        for (std::size_t j = i; j < names.size(); j += 17) ASSERT_LE(natural_compare(names[i], names[j]), 0);
}

}  // namespace
}  // namespace files
