// Everything that start-up reads before the main window is made, as one value.
#pragma once

#include <QStringList>

#include <future>

#include "shell/builtin.h"
#include "files/startup.h"  // the settings and the list
#include "shell/worker.h"

namespace shell {

struct StartupData {
    files::StartupFiles files;  // the settings and the picture list; the message they call for
    builtin::Pictures pictures;    // the icon, the intro picture and the link picture
};

// Reads the settings and the list from the current folder, decodes the
// built-in pictures for a screen of pixel ratio dpr, and lists the system's
// fonts (which the window's first measuring of a text would otherwise wait
// for). Needs the application object; safe on any thread.
//
// paths are the pictures and folders named on the command line (see
// files::path_arguments), relative ones taken from the current folder.
// When there are any, the pictures they give are the list instead of the list
// file's (see files::given_pictures and the read_startup_files that takes
// them); with none, start-up is as without a command line.
StartupData read_startup(qreal dpr, const QStringList& paths = {});
// The same for the primary screen; on the window's thread.
StartupData read_startup(const QStringList& paths = {});

// Runs read_startup() on worker, so that it overlaps what the toolkit does
// meanwhile; get() hands the value over. On the window's thread.
std::future<StartupData> read_startup(Worker& worker, QStringList paths = {});

}  // namespace shell
