#include "shell/startup_data.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "board/board.h"
#include "files/given_pictures.h"

namespace shell {

namespace {

qreal screen_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// A shuffle factor whose shuffle would not end while a player waits is a
// fault of the settings, as a colour out of range is: the factor keeps its
// default, the settings' message is called for, and the list file, read
// only when every setting was, is not taken.
void refuse_endless_shuffle(files::StartupFiles& files, bool list_from_file) {
    files::SettingsRead& read = files.settings;
    if (!read.values.factor) return;
    const double factor = board::parse_factor(read.values.factor->toStdString());
    if (board::draw_count(factor) <= board::kMostDraws) return;
    files.reasons.push_back({QString::fromLatin1(files::kSettingsFileName),
                             QStringLiteral("line %1: shuffle factor \"%2\" is more than %3, whose shuffle ends in "
                                            "seconds")
                                 .arg(read.factor_line)
                                 .arg(*read.values.factor)
                                 .arg(board::kMostDraws / 200)});
    read.values.factor.reset();
    read.message = files::SettingsMessage::faulty;
    if (list_from_file) files.list = {};
}

// Never throws: a failure of the reading is in the value, with its reason.
files::StartupFiles read_files(const QStringList& paths) {
    files::StartupFiles files =
        paths.isEmpty() ? files::read_startup_files() : files::read_startup_files(paths, QDir::currentPath());
    refuse_endless_shuffle(files, paths.isEmpty());
    return files;
}

}  // namespace

StartupData read_startup(qreal dpr, const QStringList& paths) {
    StartupData d;
    d.files = read_files(paths);
    d.pictures = builtin::read(dpr);
    return d;
}

StartupData read_startup(const QStringList& paths) { return read_startup(screen_ratio(), paths); }

void read_builtin(Worker& worker, std::function<void(builtin::Pictures)> done) {
    worker.post<builtin::Pictures>(
        [dpr = screen_ratio()](const Worker::Stop&, const Worker::Send&) { return builtin::read(dpr); },
        [done = std::move(done)](Outcome<builtin::Pictures> outcome) {
            // Decoding the program's own pictures fails only for want of
            // memory: the window goes without them rather than wait.
            auto* pictures = std::get_if<builtin::Pictures>(&outcome);
            done(pictures ? std::move(*pictures) : builtin::Pictures{});
        });
}

void read_game_files(Worker& worker, QStringList paths, std::function<void(files::StartupFiles)> done) {
    // The files named here: a read of one of them that never returned is
    // not followed by another. (The list file is known only once the
    // settings are read.)
    Worker::Reads reads{{QDir::current().absoluteFilePath(QString::fromLatin1(files::kSettingsFileName))}};
    for (const QString& path : paths) reads.files.push_back(QDir::current().absoluteFilePath(path));
    worker.post<files::StartupFiles>(
        [paths = std::move(paths)](const Worker::Stop&, const Worker::Send&) { return read_files(paths); },
        [done = std::move(done)](Outcome<files::StartupFiles> outcome) {
            if (auto* failure = std::get_if<files::Failure>(&outcome)) {
                files::StartupFiles faulty;
                faulty.settings.message = files::SettingsMessage::faulty;
                // A failure that names what was read keeps it: the list file, say.
                if (failure->subject.isEmpty()) failure->subject = QString::fromLatin1(files::kSettingsFileName);
                faulty.reasons.push_back(std::move(*failure));
                done(std::move(faulty));
                return;
            }
            done(std::move(std::get<files::StartupFiles>(outcome)));
        },
        std::move(reads));
}

}  // namespace shell
