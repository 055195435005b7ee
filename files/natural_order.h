// The order in which a file manager shows the names in a folder.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace files {

// Compares two file names as a file manager orders them: letter case and
// accents aside ("a" and "Á" before "B"), and each run of the digits 0-9
// compared as the number it writes ("IMG_2" before "IMG_10", "7" and "007"
// alike). Names that are alike this way are ordered by their code points, so
// the order is total: it does not depend on the order that a folder lists
// its files in, nor on the language the program runs in.
// Returns < 0, 0 or > 0; 0 only for equal names.
int natural_compare(QStringView a, QStringView b);

// Sorts names by natural_compare, working out the form it compares of each
// name once rather than at each comparison.
void sort_naturally(std::vector<QString>& names);

}  // namespace files
