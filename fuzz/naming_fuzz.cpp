// The naming of given pictures: the order a file manager shows names in, and
// the paths of a command line that reach a folder or a picture.
//
// The input is names, one a line, then a NUL, then the words of a command
// line, one a line (both read as UTF-8). The names are sorted and compared:
// the order is total and does not depend on the order the names came in,
// leading zeros of a number change only the tie-break, and numbers compare
// as numbers. The words go through path_arguments and given_pictures against
// a folder made once per process, whose pictures and their order are known
// here; a word that starts with "@/" stands for that folder's absolute path.
// Words whose path leaves that folder are dropped, so that nothing outside it
// (a device, /proc) is opened.
#include "files/given_pictures.h"
#include "files/natural_order.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

constexpr std::size_t max_names = 24;
constexpr std::size_t max_words = 6;
constexpr std::size_t all_pairs_up_to = 6;  // names; beyond, neighbours only
constexpr std::size_t max_numbers = 4;      // names of digits alone compared as numbers

std::vector<std::string_view> split(std::string_view s, char at, std::size_t most) {
    std::vector<std::string_view> out;
    while (out.size() < most) {
        const std::size_t end = s.find(at);
        out.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end + 1);
    }
    return out;
}

QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

// --- The order ---------------------------------------------------------

bool has_mark(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isMark(); });
}

// name with a 0 put before its first run of digits; nullopt when it has none.
std::optional<QString> zero_padded(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9')) return QString(name).insert(i, QLatin1Char('0'));
    return std::nullopt;
}

// The value of a name of 1 to 18 ASCII digits.
std::optional<std::uint64_t> small_number(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::uint64_t(c - '0');
    }
    return n;
}

void check_order(const std::vector<std::string_view>& raw) {
    std::vector<QString> names;
    for (const std::string_view r : raw) names.push_back(text(r));

    std::vector<QString> sorted = names;
    files::sort_naturally(sorted);
    std::vector<QString> reversed(names.rbegin(), names.rend());
    files::sort_naturally(reversed);
    check(sorted == reversed);  // the order given does not matter
    std::vector<QString> a = names, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    check(a == b);  // the same names

    // Neighbours in order, both ways round; 0 only for the same name.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const int c = files::natural_compare(sorted[i], sorted[i + 1]);
        check(c <= 0 && sign(files::natural_compare(sorted[i + 1], sorted[i])) == -sign(c));
        check((c == 0) == (sorted[i] == sorted[i + 1]));
    }
    // Every pair in order: a comparison that is not transitive shows here.
    if (sorted.size() <= all_pairs_up_to)
        for (std::size_t i = 0; i < sorted.size(); ++i)
            for (std::size_t j = i; j < sorted.size(); ++j) check(files::natural_compare(sorted[i], sorted[j]) <= 0);

    for (const QString& name : names) {
        check(files::natural_compare(name, name) == 0);
        // A leading zero leaves the number as it was: only the code points decide.
        if (has_mark(name)) continue;  // a mark between digits joins two runs
        if (const std::optional<QString> padded = zero_padded(name))
            check(sign(files::natural_compare(name, *padded)) == sign(name.compare(*padded)));
    }

    // Numbers as numbers, within a camera's file names.
    std::vector<std::pair<std::uint64_t, QString>> numbered;
    for (const std::string_view x : raw) {
        if (const auto n = small_number(x); n && numbered.size() < max_numbers)
            numbered.emplace_back(*n, QStringLiteral("IMG_") + text(x) + QStringLiteral(".jpg"));
    }
    for (const auto& [nx, fx] : numbered) {
        for (const auto& [ny, fy] : numbered) {
            const int expected = nx != ny ? (nx < ny ? -1 : 1) : sign(fx.compare(fy));
            check(sign(files::natural_compare(fx, fy)) == expected);
        }
    }
}

// --- The paths ---------------------------------------------------------

// The folder that the words name things in, made once. What each folder in
// it gives, by the names it lists (in the order a file manager shows them),
// and which files count as pictures when named themselves. Things are told
// apart by their inodes: a stat is the cheapest way to know what a path
// names, however it is written.
using Inode = std::pair<dev_t, ino_t>;

std::optional<Inode> inode_of(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return std::nullopt;
    return Inode{st.st_dev, st.st_ino};
}

struct Listed {
    std::string name;
    Inode file;
};

struct Tree {
    fs::path base;
    std::map<Inode, std::vector<Listed>> folders;  // a folder: its pictures
    std::map<Inode, bool> files;                    // a file: a picture when named
};

void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

const Tree& tree() {
    static const Tree t = [] {
        Tree t;
        // In the temporary folder, which tools/fuzz.sh makes for each run and
        // removes after it: the fuzzer leaves without running exit handlers.
        const std::string pattern = (fs::temp_directory_path() / "naming_fuzz.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        check(::mkdtemp(name.data()) != nullptr);
        t.base = fs::canonical(fs::path(name.data()));
        const fs::path& b = t.base;
        const std::string_view jpeg = "\xFF\xD8\xFF\xE0 the rest of a photo";
        const std::string_view png = "\x89PNG\r\n\x1A\n the rest";
        const std::string_view words = "jen text";
        fs::create_directories(b / "Fotky" / "vnořená");
        fs::create_directories(b / "Fotky" / "složka.jpg");
        fs::create_directories(b / "prázdná");
        const char* const pictures[] = {"pláž.jpg", "-pomlčka.jpg", "bez_přípony", "Fotky/IMG_10.JPG",
                                        "Fotky/IMG_2.jpg", "Fotky/Léto.gif", "Fotky/alba.jpeg", "Fotky/bez_přípony",
                                        "Fotky/.skrytá.jpg", "Fotky/vnořená/IMG_1.jpg"};
        for (const char* n : pictures) write_file(b / n, jpeg);
        write_file(b / "Fotky/img_3.Png", png);
        write_file(b / "poznámky.txt", words);
        write_file(b / "Fotky/poznámky.txt", words);
        check(::mkfifo((b / "Fotky/roura.jpg").c_str(), 0600) == 0);
        fs::create_symlink("IMG_2.jpg", b / "Fotky/odkaz.jpg");
        fs::create_symlink("nikde.jpg", b / "Fotky/mrtvý odkaz.jpg");
        fs::create_directory_symlink("Fotky", b / "odkaz_na_fotky");

        const auto folder = [&](const fs::path& f, std::vector<std::string> names) {
            std::vector<Listed>& listed = t.folders[*inode_of(f.c_str())];
            for (std::string& n : names) listed.push_back({n, *inode_of((f / n).c_str())});
        };
        folder(b, {"-pomlčka.jpg", "pláž.jpg"});
        folder(b / "Fotky", {"alba.jpeg", "IMG_2.jpg", "img_3.Png", "IMG_10.JPG", "Léto.gif", "odkaz.jpg"});
        folder(b / "Fotky/vnořená", {"IMG_1.jpg"});
        folder(b / "Fotky/složka.jpg", {});
        folder(b / "prázdná", {});
        for (const char* n : pictures) t.files[*inode_of((b / n).c_str())] = true;
        t.files[*inode_of((b / "Fotky/img_3.Png").c_str())] = true;
        t.files[*inode_of((b / "poznámky.txt").c_str())] = false;
        t.files[*inode_of((b / "Fotky/poznámky.txt").c_str())] = false;
        return t;
    }();
    return t;
}

bool within(const fs::path& p, const fs::path& folder) {
    const fs::path rel = p.lexically_normal().lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

// The words that name paths, the plain way.
QStringList paths_plainly(const QStringList& words) {
    QStringList out;
    const qsizetype end_of_options = words.indexOf(QStringLiteral("--"));
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (end_of_options >= 0 && i > end_of_options) out << words[i];
        else if (i != end_of_options && !words[i].startsWith(QLatin1Char('-'))) out << words[i];
    }
    return out;
}

// What one path given gives: the files, with the names they are listed by
// (empty for a file named itself).
std::vector<Listed> expected_for(const fs::path& p) {
    const Tree& t = tree();
    const std::optional<Inode> named = inode_of(p.c_str());
    if (!named) return {};
    if (const auto folder = t.folders.find(*named); folder != t.folders.end()) return folder->second;
    if (const auto file = t.files.find(*named); file != t.files.end() && file->second) return {{std::string(), *named}};
    return {};
}

void check_paths(const std::vector<std::string_view>& raw) {
    const Tree& t = tree();
    const QString base = QString::fromStdString(t.base.string());
    QStringList words;
    for (const std::string_view r : raw) {
        if (r.find('\0') != std::string_view::npos) continue;  // no command line holds one
        QString word = text(r);
        if (word.startsWith(QLatin1String("@/"))) word.replace(0, 1, base);
        const fs::path p = word.startsWith(QLatin1Char('/')) ? fs::path(word.toStdString()) : t.base / word.toStdString();
        if (!word.isEmpty() && word != QLatin1String("--") && !within(p, t.base)) continue;
        words << word;
    }
    const QStringList paths = files::path_arguments(words);
    check(paths == paths_plainly(words));

    const std::vector<QString> got = files::given_pictures(paths, base, files::picture_suffixes());
    std::size_t at = 0;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        const fs::path p = path.startsWith(QLatin1Char('/')) ? fs::path(path.toStdString()) : t.base / path.toStdString();
        for (const Listed& expected : expected_for(p)) {
            check(at < got.size() && QDir::isAbsolutePath(got[at]));
            const fs::path g(got[at].toStdString());
            check(inode_of(g.c_str()) == expected.file);
            check(expected.name.empty() || g.filename() == expected.name);
            ++at;
        }
    }
    check(at == got.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    check_order(split(input.substr(0, nul), '\n', max_names));
    if (nul != std::string_view::npos) check_paths(split(input.substr(nul + 1), '\n', max_words));
    return 0;
}
