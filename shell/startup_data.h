// Everything that start-up reads before the main window is made, as one value.
#pragma once

#include <future>

#include "builtin.h"
#include "startup.h"  // the settings and the list

namespace shell {

struct StartupData {
    pictures::StartupFiles files;  // the settings and the picture list; the message they call for
    builtin::Pictures pictures;    // the icon, the intro picture and the link picture
};

// Reads the settings and the list from the current folder, decodes the
// built-in pictures for a screen of pixel ratio dpr, and lists the system's
// fonts (which the window's first measuring of a text would otherwise wait
// for). Needs the application object; safe on any thread.
StartupData read_startup(qreal dpr);
// The same for the primary screen; on the window's thread.
StartupData read_startup();

// Runs read_startup() on a worker of its own, so that it overlaps what the
// toolkit does meanwhile; get() hands the value over. On the window's thread.
std::future<StartupData> read_startup_async();

}  // namespace shell
