#include "tests/faults/readers.h"

#include "files/given_pictures.h"
#include "pictures/loader.h"
#include "files/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "tests/faults/game_files.h"
#include "tests/support/picture_loads.h"

namespace readers {

namespace {

using files::SettingsMessage;

void write_file(const QString& path, std::string_view bytes) {
    QFileInfo(path).dir().mkpath(QStringLiteral("."));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

std::string text(const QString& s) { return s.toStdString(); }

std::vector<QString> entries(const files::PictureList& list) {
    std::vector<QString> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.entry(i));
    return out;
}

// Empty when every failure says what was read and why; else the problem.
std::string unexplained(const std::vector<files::Failure>& failures) {
    for (const files::Failure& failure : failures)
        if (failure.subject.isEmpty() || failure.reason.isEmpty())
            return "a failure that does not say what or why: \"" + text(failure.line()) + '"';
    return {};
}

const char* name_of(SettingsMessage m) {
    switch (m) {
    case SettingsMessage::none: return "none";
    case SettingsMessage::missing: return "missing";
    case SettingsMessage::faulty: return "faulty";
    }
    return "?";
}

class SettingsReader : public Reader {
public:
    void make() override {
        write_file(QStringLiteral("Vavedodov.ini"), game_files::settings);
        // The picture's folder has no settings file of its own.
        write_file(QStringLiteral("fotky/a.png"), game_files::encoded(game_files::noise(8, 8, 1), "png"));
        given_ = {QDir::current().absoluteFilePath(QStringLiteral("fotky/a.png"))};
        clean_ = files::read_startup_files(given_).settings.values;
        if (!clean_.factor) throw std::runtime_error("the settings file does not read cleanly");
    }

    Outcome run() override {
        const files::StartupFiles got = files::read_startup_files(given_);
        if (entries(got.list) != given_ || got.list.current() != 0) return {"", "the pictures given were lost"};
        if (const std::string problem = unexplained(got.reasons); !problem.empty()) return {"", problem};
        if (got.settings.message != SettingsMessage::none)
            return {"", std::string("message ") + name_of(got.settings.message) + " for given pictures"};
        if (got.settings.values == clean_) return {"whole", ""};
        if (got.settings.values == files::Settings{}) return {"defaults", ""};
        return {"", "settings read in part"};
    }

    QString file() const override { return QStringLiteral("Vavedodov.ini"); }

private:
    std::vector<QString> given_;
    files::Settings clean_;
};

class ListReader : public Reader {
public:
    void make() override {
        write_file(QStringLiteral("Vavedodov.ini"), game_files::settings);
        write_file(QStringLiteral("seznam.txt"), game_files::list_of(2000));
        const files::StartupFiles clean = files::read_startup_files();
        clean_ = clean.settings.values;
        entries_ = entries(clean.list);
        if (clean.settings.message != SettingsMessage::none || entries_.size() != 2000)
            throw std::runtime_error("the game folder does not read cleanly");
    }

    Outcome run() override {
        const files::StartupFiles got = files::read_startup_files();
        const std::vector<QString> list = entries(got.list);
        const bool no_list = list.empty() && got.list.current() == -1;
        if (const std::string problem = unexplained(got.reasons); !problem.empty()) return {"", problem};
        // Every file behind a message could not be read, and says why.
        if (got.settings.message != SettingsMessage::none && got.reasons.empty())
            return {"", "a message without a reason"};
        switch (got.settings.message) {
        case SettingsMessage::none:
            if (got.settings.values == clean_ && list == entries_ && got.list.current() == 0) return {"whole", ""};
            return {"", "a list or settings read in part, and no message"};
        case SettingsMessage::missing:
            if (no_list && got.settings.values == files::Settings{}) return {"missing", ""};
            return {"", "settings or a list kept with the message of a missing settings file"};
        case SettingsMessage::faulty:
            // The list could not be read: the settings were, every one.
            if (no_list && got.settings.values == clean_) return {"faulty", ""};
            return {"", "a list kept, or settings read in part, with the message of faulty settings"};
        }
        return {"", "no such message"};
    }

    QString file() const override { return QStringLiteral("seznam.txt"); }

private:
    files::Settings clean_;
    std::vector<QString> entries_;
};

// A picture loaded as the chooser loads it: at the board's size, with the
// camera's copy shown first when the file has one.
class PictureReader : public Reader {
public:
    // camera_copy: whether the file holds a camera's copy that shows first.
    PictureReader(QString name, std::string bytes, bool camera_copy)
        : name_(std::move(name)), bytes_(std::move(bytes)), camera_copy_(camera_copy) {}

    void make() override {
        write_file(name_, bytes_);
        QImage early;
        clean_ = support::picture_of(load(early));
        clean_early_ = early;
        if (clean_.isNull() || early.isNull() == camera_copy_) throw std::runtime_error("the picture does not load cleanly");
    }

    Outcome run() override {
        QImage early;
        const support::Load got = load(early);
        if (!early.isNull() && early != clean_early_) return {"", "a camera's copy not of the photo, or in part"};
        if (const files::Failure* failure = support::failure_of(got)) {
            if (failure->subject != name_) return {"", "a failure of another file: " + text(failure->line())};
            const std::string problem = unexplained({*failure});
            return {problem.empty() ? "failed" : "", problem};
        }
        if (support::picture_of(got) == clean_) return {"whole", ""};
        // A file changed while it was read is read once more: the picture
        // may be the file as it stands after the change, whole.
        QImage unused;
        if (support::picture_of(got) == support::picture_of(load(unused))) return {"whole", ""};
        return {"", "a picture in part taken as whole"};
    }

    QString file() const override { return name_; }

protected:
    support::Load load(QImage& early) const {
        return pictures::load_picture(name_, QSize(96, 96), 1.0, nullptr,
                                      [&early](const QImage& copy) { early = copy; });
    }

    QString name_;
    std::string bytes_;
    bool camera_copy_;
    QImage clean_;
    QImage clean_early_;
};

class FolderReader : public Reader {
public:
    void make() override {
        const std::string jpeg = game_files::encoded(game_files::noise(4, 4, 2), "jpeg");
        for (int i = 1; i <= 24; ++i) write_file(QStringLiteral("fotky/IMG_%1.jpg").arg(i), jpeg);
        for (const char* name : {"fotky/poznámky.txt", "fotky/.skrytá.jpg", "fotky/vnořená/IMG_1.jpg",
                                 "samotná.png", "bez_přípony"})
            write_file(QString::fromUtf8(name), game_files::encoded(game_files::noise(4, 4, 3), "png"));
        if (::symlink("IMG_3.jpg", "fotky/odkaz.jpg") != 0) throw std::runtime_error("cannot make a link");
        given_ = {QStringLiteral("fotky"), QString::fromUtf8("samotná.png"), QString::fromUtf8("bez_přípony")};
        std::vector<files::Failure> skipped;
        clean_ = scan(skipped);
        if (clean_.size() != 27 || !skipped.empty()) throw std::runtime_error("the folder does not read cleanly");
    }

    Outcome run() override {
        std::vector<files::Failure> skipped;
        const std::vector<QString> got = scan(skipped);
        if (const std::string problem = unexplained(skipped); !problem.empty()) return {"", problem};
        // Fewer pictures, in the same order: what is left out is a subsequence.
        auto from = clean_.begin();
        for (const QString& path : got) {
            from = std::find(from, clean_.end(), path);
            if (from == clean_.end()) return {"", "a picture that is not in the folder, or out of order: " + text(path)};
            ++from;
        }
        if (got.size() == clean_.size()) return {"whole", ""};
        if (skipped.empty()) return {"", "fewer pictures, and no reason why"};
        return {"fewer", ""};
    }

    QString file() const override { return QStringLiteral("fotky"); }

private:
    std::vector<QString> scan(std::vector<files::Failure>& skipped) const {
        return files::given_pictures(given_, QDir::currentPath(), files::picture_suffixes(),
                                     [&skipped](const files::Failure& why) { skipped.push_back(why); });
    }

    QStringList given_;
    std::vector<QString> clean_;
};

}  // namespace

std::unique_ptr<Reader> settings_reader() { return std::make_unique<SettingsReader>(); }
std::unique_ptr<Reader> list_reader() { return std::make_unique<ListReader>(); }

std::unique_ptr<Reader> jpeg_reader() {
    return std::make_unique<PictureReader>(QStringLiteral("foto.jpg"), game_files::camera_photo(320, 240, 7), true);
}

std::unique_ptr<Reader> png_reader() {
    return std::make_unique<PictureReader>(QStringLiteral("foto.png"),
                                           game_files::encoded(game_files::noise(240, 160, 9), "png"), false);
}

std::unique_ptr<Reader> folder_reader() { return std::make_unique<FolderReader>(); }

const std::vector<Named>& all_readers() {
    static const std::vector<Named> readers = {
        {"settings", settings_reader}, {"list", list_reader}, {"jpeg", jpeg_reader},
        {"png", png_reader},           {"folder", folder_reader},
    };
    return readers;
}

}  // namespace readers
