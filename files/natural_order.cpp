#include "files/natural_order.h"

#include <algorithm>
#include <utility>

namespace files {

namespace {

// The name as it is compared first: accents taken off (the marks that a
// canonical decomposition splits off), then letter case folded.
QString folded(QStringView name) {
    QString decomposed = name.toString().normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.isMark(); });
    return decomposed.toCaseFolded();
}

bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The end of the run of digits that starts at i.
qsizetype digits_end(QStringView s, qsizetype i) {
    while (i < s.size() && is_digit(s[i])) ++i;
    return i;
}

// Compares the numbers written by a[ai, ae) and b[bi, be), digits only:
// leading zeros are skipped, then the longer number is the larger one, and
// numbers of one length compare digit by digit. No run is too long for this.
int compare_numbers(QStringView a, qsizetype ai, qsizetype ae, QStringView b, qsizetype bi, qsizetype be) {
    while (ai < ae && a[ai] == QLatin1Char('0')) ++ai;
    while (bi < be && b[bi] == QLatin1Char('0')) ++bi;
    if (ae - ai != be - bi) return ae - ai < be - bi ? -1 : 1;
    for (; ai < ae; ++ai, ++bi)
        if (a[ai] != b[bi]) return a[ai] < b[bi] ? -1 : 1;
    return 0;
}

// Compares two folded names: a run of digits against a run of digits by
// value, everything else by code unit (a digit against a letter too, so
// digits come before letters as they do in every character table).
int compare_folded(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const qsizetype ae = digits_end(a, i), be = digits_end(b, j);
            if (const int c = compare_numbers(a, i, ae, b, j, be)) return c;
            i = ae;
            j = be;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype left_a = a.size() - i, left_b = b.size() - j;
    return left_a == left_b ? 0 : (left_a < left_b ? -1 : 1);
}

int compare(QStringView folded_a, QStringView a, QStringView folded_b, QStringView b) {
    if (const int c = compare_folded(folded_a, folded_b)) return c;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

int natural_compare(QStringView a, QStringView b) { return compare(folded(a), a, folded(b), b); }

void sort_naturally(std::vector<QString>& names) {
    std::vector<std::pair<QString, QString>> keyed;  // folded, as written
    keyed.reserve(names.size());
    for (QString& name : names) keyed.emplace_back(folded(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        return compare(x.first, x.second, y.first, y.second) < 0;
    });
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace files
