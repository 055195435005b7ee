// Everything that start-up reads before the main window is made, as one value.
#pragma once

#include <QStringList>

#include <functional>

#include "shell/builtin.h"
#include "files/startup.h"  // the settings and the list
#include "shell/worker.h"

namespace shell {

struct StartupData {
    files::StartupFiles files;  // the settings and the picture list; the message they call for
    builtin::Pictures pictures;    // the icon, the intro picture and the link picture
};

// Reads the settings and the list from the current folder and decodes the
// built-in pictures for a screen of pixel ratio dpr. Needs the application
// object; safe on any thread.
//
// paths are the pictures and folders named on the command line (see
// files::path_arguments), relative ones taken from the current folder.
// When there are any, the pictures they give are the list instead of the list
// file's (see files::given_pictures and the read_startup_files that takes
// them); with none, start-up is as without a command line.
StartupData read_startup(qreal dpr, const QStringList& paths = {});
// The same for the primary screen; on the window's thread.
StartupData read_startup(const QStringList& paths = {});

// Decodes the built-in pictures for the primary screen on worker, so that
// they overlap the making of the window; done gets them on the thread of
// worker's receiver, without them if memory ran out. They are the program's
// own: nothing there waits for a disk. On the window's thread.
void read_builtin(Worker& worker, std::function<void(builtin::Pictures)> done);

// The settings and the list as read_startup reads them, on worker, which may
// take for ever on a share that went away; done gets them on the thread of
// worker's receiver. A failure of the read itself (too little memory) comes
// as faulty settings with its reason.
void read_game_files(Worker& worker, QStringList paths, std::function<void(files::StartupFiles)> done);

}  // namespace shell
