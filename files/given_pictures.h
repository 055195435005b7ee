// Pictures that the player hands to the game: paths on the command line and
// files dropped on its windows. These are paths of this system, taken exactly
// as they are, not lines of a list file.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "files/failure.h"

namespace files {

// File-name suffixes of the picture formats the game reads: lower case,
// without the dot ("jpg", "png").
using PictureSuffixes = QSet<QString>;

// The suffixes of the formats that the toolkit reads with its own readers
// and with the picture plug-ins of its plug-in package, which the game's
// package recommends; the menu entry declares the same formats. A fixed
// list, not the toolkit's answer at run time: to answer, the toolkit loads
// every picture plug-in and the libraries behind them, which costs start-up
// milliseconds and a megabyte. A file of a format whose plug-in is missing
// fails in the chooser as any picture that cannot be read.
const PictureSuffixes& picture_suffixes();

// The words of a command line (the program's name left out) that name
// pictures or folders: every word but the options, which start with '-' and
// are not the game's business; after a word "--", every word, so that a file
// whose name starts with '-' can be named too.
QStringList path_arguments(const QStringList& words);

// The pictures in folder, as paths under folder (absolute when it is), in
// the order a file manager shows them (natural_compare on the file names):
// the regular files, and links to them, whose suffix in any letter case is
// one of suffixes. Subfolders are not entered, and hidden files (a name that
// starts with '.') are left out, as a file manager leaves them out. Empty
// when the folder cannot be read.
// skipped, when given, is told why of the folder when it cannot be listed
// to its end, and of a picture whose kind of file cannot be told.
using Skipped = std::function<void(const Failure& why)>;
std::vector<QString> folder_pictures(const QString& folder, const PictureSuffixes& suffixes,
                                     const Skipped& skipped = {});

// The pictures that paths name, in the order given: a folder gives its
// pictures (folder_pictures), a file gives itself when it is a regular file
// that opens for reading and either its suffix is one of suffixes or its
// first bytes announce a picture (a photo saved without a suffix still
// counts). Anything else (no such path, a device, a file that is not a
// picture, a folder that cannot be read) gives nothing, and the paths after
// it are taken all the same. A file without a picture's suffix whose size is
// 0 (empty, or one of /proc's) is not read at all. A path whose look-up
// throws (too little memory) gives nothing as well.
// A relative path is taken from base, an absolute folder; every path given
// back is absolute, so that it names the same file whatever the current
// folder. Opening never waits (see open_regular). skipped, when given, is
// told of each path given that gives nothing, and why, and of what
// folder_pictures tells of a folder given.
std::vector<QString> given_pictures(const QStringList& paths, const QString& base, const PictureSuffixes& suffixes,
                                    const Skipped& skipped = {});

}  // namespace files
