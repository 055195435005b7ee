// Writes the seeds that every fuzz run starts from besides the kept corpus:
// settings and list files as they are written on Windows (Windows-1250,
// CR LF, '\' in paths) and on Linux (UTF-8, LF), JPEGs with and without a
// camera's Exif block and small copy, other picture formats, damaged
// pictures (cut short, their data zeroed or lost), and the names
// and command lines of given pictures. Usage: make_seeds FOLDER; it makes
// FOLDER/<target>/ for each target. Every file is made here, byte by byte or
// through the toolkit's encoders; nothing is copied from elsewhere.
#include "tests/support/encoded.h"
#include "tests/support/exif_bytes.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/png_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

QString out_folder;
bool failed = false;

void write(const char* target, const char* name, const std::string& bytes) {
    const QString folder = out_folder + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qsizetype(bytes.size())) != qsizetype(bytes.size())) {
        std::fprintf(stderr, "make_seeds: cannot write %s/%s\n", target, name);
        failed = true;
    }
}

// Text as a Windows program saves it: Windows-1250, CR LF.
std::string windows_text(const char16_t* text) {
    QStringEncoder to_1250("windows-1250");
    QString s = QString::fromUtf16(text);
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = to_1250.isValid() ? QByteArray(to_1250(s)) : s.toLatin1();
    return bytes.toStdString();
}

std::string utf8_text(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

void settings_seeds() {
    const auto seed = [](const char* name, const std::string& bytes) { write("settings_fuzz", name, bytes); };
    seed("windows_lines", windows_text(u"Obrázky\\seznam obrázků.txt\n12632256\n8421504\n0\n1\n1.5\n"));
    seed("windows_commas", windows_text(u"C:\\Hry\\Vavedodov\\Seznam, starý.txt\n12632256,255,16777215,6,3\n"));
    seed("windows_quoted", windows_text(u"\\\\server\\hry\\seznam.txt\n\"12632256\", \"8421504\" , 0\n\"2\",\"0.5\"\n"));
    seed("windows_faulty_colour", windows_text(u"seznam.txt\n16777216\n0\n0\n1\n1\n"));
    seed("linux_lines", utf8_text(u"obrazky/seznam.txt\n12632256\n8421504\n0\n1\n1.5\n"));
    seed("linux_bom_spaces", "\xEF\xBB\xBF" + utf8_text(u"/home/jana/Obrázky/Dovolená/seznam.txt\n  255 , 65280, 16711680\n4,  +2\n"));
    seed("linux_faulty_style", utf8_text(u"seznam.txt\n0\n0\n0\n7\n1\n"));
    seed("linux_cut_short", utf8_text(u"seznam.txt\n12632256,8421504\n"));
    seed("old_mac_cr", windows_text(u"seznam.txt\r0\r-0\r0\r5\r10\r"));
}

void list_seeds() {
    // The first byte is the target's line limit: 0 for the real one.
    const auto seed = [](const char* name, char limit, const std::string& bytes) {
        write("list_fuzz", name, std::string(1, limit) + bytes);
    };
    seed("windows", 0,
         windows_text(u"obrazky\\hory.jpg\nobrazky\\Žluťoučký kůň.jpg\nC:\\Users\\Jana\\Pictures\\Dovolená 2023\\IMG_0012.JPG\n"
                      u"\\\\NAS\\fotky\\pláž.png\n..\\Sdílené\\Ďáblova skála.gif\n\n"));
    seed("windows_limited", 3, windows_text(u"a.jpg\nb.jpg\nc.jpg\nd.jpg\ne.jpg\n"));
    seed("linux", 0,
         utf8_text(u"obrazky/hory.jpg\n/home/jana/Obrázky/Dovolená/IMG_2.jpg\n./pláž.png\n../čtvrtý obrázek.bmp\n  mezery na konci  \n"));
    seed("linux_bom_no_final_end", 0, "\xEF\xBB\xBF" + utf8_text(u"první.jpg\ndruhý.jpg"));
    seed("mixed_ends", 0, windows_text(u"a.jpg") + "\n\r\r\n" + utf8_text(u"ř.jpg\r") + "\xED\xA0\x80.jpg\n");
}

QImage scene(int width, int height, int shade) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(90, 140, 220));
    p.setBrush(QColor(40, 120 + shade, 50));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(-width / 2, height / 2, width * 2, height));
    return image;
}

std::string encode(const QImage& image, const char* format, int quality = 85, bool progressive = false) {
    std::string bytes = support::encoded(image, format, quality, progressive);
    if (bytes.empty()) {
        std::fprintf(stderr, "make_seeds: cannot encode %s\n", format);
        failed = true;
    }
    return bytes;
}

// A camera's photo in small: its Exif block first, with the orientation and
// a copy of the picture fitted into 40 x 30 with black bands.
std::string camera_jpeg(int orientation, bool big_endian) {
    QImage copy(40, 30, QImage::Format_RGB32);
    copy.fill(Qt::black);
    QPainter(&copy).drawImage(QRect(0, 2, 40, 26), scene(40, 26, 10));
    exif_bytes::Exif exif;
    exif.orientation = orientation;
    exif.big_endian = big_endian;
    exif.thumbnail = encode(copy, "jpeg", 70);
    return exif_bytes::with_segment(encode(scene(60, 40, 0), "jpeg", 90), exif_bytes::app1(exif));
}

// A GIF of two colours in 8-bit codes with a clear code before each row, so
// that the code size never grows.
std::string small_gif() {
    std::string out = "GIF89a";
    const auto u16 = [&out](int v) { out += char(v & 0xFF); out += char(v >> 8); };
    u16(8);
    u16(4);
    out += std::string("\xF6\0\0", 3);  // global table of 128 colours
    std::string palette(128 * 3, '\0');
    palette[0] = '\xFF';
    palette[5] = '\xFF';
    out += palette + ',';
    u16(0), u16(0), u16(8), u16(4);
    out += std::string("\0\x07", 2);  // no local table; LZW minimum code size 7
    for (int row = 0; row < 4; ++row) {
        std::string data = "\x80";  // clear
        for (int x = 0; x < 8; ++x) data += char(x < 2 ? 0 : 1);
        if (row == 3) data += '\x81';  // end of information
        out += char(data.size()) + data;
    }
    return out + std::string("\0;", 2);
}

struct Picture {
    const char* name;
    std::string bytes;
};

// The n-th scan's start (FF DA) in a JPEG, from 1.
std::size_t scan_at(const std::string& jpeg, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) at = jpeg.find("\xFF\xDA", at + 1);
    return at == std::string::npos ? jpeg.size() : at;
}

// Damaged pictures, as the loader refuses them, and the camera leftovers
// that it takes.
std::vector<Picture> damaged_pictures() {
    const QImage small = scene(24, 16, 30);
    const std::string end("\xFF\xD9", 2);
    const std::string plain = encode(small, "jpeg"), progressive = encode(small, "jpeg", 60, true);
    const std::string flat = flat_jpeg::progressive(40, 24), gif = small_gif();
    std::string flat_zeroed = flat;
    flat_zeroed.replace(scan_at(flat, 2) + 10, 2, std::string(2, '\0'));
    return {
        {"damaged_gif_cut_at_60_percent", gif.substr(0, gif.size() * 6 / 10)},
        {"damaged_jpeg_cut_then_end_marker", plain.substr(0, plain.size() / 2) + end},
        {"damaged_jpeg_progressive_scans_missing", progressive.substr(0, scan_at(progressive, 4)) + end},
        {"damaged_jpeg_band_zeroed", flat_zeroed},
        {"damaged_jpeg_band_byte_lost", flat.substr(0, scan_at(flat, 2) + 10) + flat.substr(scan_at(flat, 2) + 11)},
        {"jpeg_flat_progressive", flat},
        {"jpeg_bytes_before_end_marker", plain.substr(0, plain.size() - 2) + std::string(3, '\0') + end},
    };
}

std::vector<Picture> pictures() {
    const QImage small = scene(24, 16, 30);
    std::vector<Picture> all = damaged_pictures();
    const std::vector<Picture> whole = {
        {"jpeg_plain", encode(small, "jpeg")},
        {"jpeg_progressive", encode(small, "jpeg", 60, true)},
        {"jpeg_camera_ii", camera_jpeg(1, false)},
        {"jpeg_camera_mm_turned", camera_jpeg(6, true)},
        {"jpeg_cut", encode(small, "jpeg").substr(0, 300)},
        {"png", encode(small, "png")},
        {"png_black_by_hand", png_bytes::black_png(20)},
        {"gif", small_gif()},
        {"bmp", encode(scene(8, 6, 0), "bmp")},
        {"ico", encode(scene(16, 16, 0), "ico")},
    };
    all.insert(all.end(), whole.begin(), whole.end());
    return all;
}

void picture_seeds() {
    for (const Picture& p : pictures()) {
        // The JPEG check's first byte is its read size less one.
        if (std::string_view(p.name).find("jpeg") != std::string_view::npos) write("jpeg_scan_fuzz", p.name, "\x3F" + p.bytes);
        // The loader's first three bytes: the board's width and height less
        // one, and its flags (1: the camera's copy too; see loader_fuzz).
        write("loader_fuzz", p.name, "\x1F\x1F\x01" + p.bytes);
    }
    write("loader_fuzz", "jpeg_camera_turned_no_copy_ratio_1.5", "\x2F\x17\x04" + camera_jpeg(8, false));
}

// Names to order, a NUL, then the words of a command line (see naming_fuzz).
void naming_seeds() {
    const auto seed = [](const char* name, const char16_t* names, const char16_t* words) {
        write("naming_fuzz", name, utf8_text(names) + std::string(1, '\0') + utf8_text(words));
    };
    seed("camera_folder", u"IMG_10.jpg\nIMG_2.jpg\nimg_1.JPG\nIMG_0002.jpg\nDSC00007.JPG\n",
         u"Fotky\nFotky/IMG_2.jpg");
    seed("czech_names", u"Čtvrtý.png\nctvrty.png\nÁbel.jpg\nabel.jpg\nZdeněk.gif\nzdenek.gif\nŽofie.bmp\n",
         u"./pláž.jpg\n--\n-pomlčka.jpg");
    seed("numbers", u"7.jpg\n007.jpg\n0.jpg\n00.jpg\n99999999999999999999999.jpg\n1e3.jpg\n2 .jpg\n",
         u"@/Fotky/\nFotky/../Fotky//./\n-x\nprázdná");
    seed("windows_forms", u"a.JPG\nA.jpg\nb.jpeg\n", u"Fotky\\IMG_2.jpg\n@/Fotky/odkaz.jpg\nbez_přípony\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the toolkit's picture plug-ins; no window
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    out_folder = QString::fromLocal8Bit(argv[1]);
    settings_seeds();
    list_seeds();
    picture_seeds();
    naming_seeds();
    return failed ? 1 : 0;
}
