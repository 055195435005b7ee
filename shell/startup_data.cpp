#include "shell/startup_data.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "files/given_pictures.h"

namespace shell {

namespace {

qreal screen_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Never throws: a failure of the reading is in the value, with its reason.
files::StartupFiles read_files(const QStringList& paths) {
    if (paths.isEmpty()) return files::read_startup_files();
    return files::read_startup_files(paths, QDir::currentPath());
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
                failure->subject = QString::fromLatin1(files::kSettingsFileName);
                faulty.reasons.push_back(std::move(*failure));
                done(std::move(faulty));
                return;
            }
            done(std::move(std::get<files::StartupFiles>(outcome)));
        },
        std::move(reads));
}

}  // namespace shell
