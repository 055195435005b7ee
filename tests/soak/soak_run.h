// A long run of the real main window, as a player who plays game after game:
// Ctrl+N opens the chooser, "<" and ">" step through a folder of photos, with
// photos and folders dropped among the steps, "Ok" plays the photo stepped
// to, "Zamíchej políčka" shuffles (from fixed seeds), and the tiles are moved
// by arrow keys and by clicks until the picture is whole; the about box opens
// and closes now and then. Everything goes through the windows' widgets and
// keys; the game is read only through MainWindow::game().
//
// The short run is a test (tests/soak); the long one a benchmark (bench/soak).
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace soak {

// Writes count photos of size into folder; gives their file names in order,
// or none when one could not be written.
using WritePhotos = std::function<QStringList(const QString& folder, int count, QSize size)>;

struct Config {
    int games = 1000;
    int steps = 10000;         // chooser steps over all the games, "<" and ">" alike
    int photos = 12;           // in the game folder's list
    QSize photo_size{4000, 3000};
    int drop_every = 10;       // games; a drop among the steps of every such game
    int about_every = 7;       // games; the about box opened and closed after every such game
    int timer_every = 10;      // games whose completion the window's own timer finds; the others call its handler
    int memory_mark = 100;     // the game after which the resident memory is noted first
    WritePhotos write_photos;  // plain JPEGs when not given
    std::function<void(int game)> after_game;  // told after each game, for progress figures
};

struct Figures {
    int games = 0;               // games played to their end
    int completions = 0;         // "Obrázek je kompletní!" shown, all told
    int completed_once = 0;      // games after which it had been shown exactly once more
    int steps = 0;               // chooser steps taken
    int drops = 0;               // drops taken
    int moves = 0;               // tiles moved, by keys and clicks
    long rss_mark_kib = 0;       // resident memory after memory_mark games (0 when fewer were played)
    long rss_end_kib = 0;        // and after the last
    double seconds = 0;          // the games, from the first Ctrl+N to the last completion
    QStringList other_messages;  // any message but the completion's
    QString failure;             // empty when the run went to its end
};

// Plays in a temporary folder of its own, made current while it runs. Needs
// the application object.
Figures run(const Config& config);

// Plain JPEGs of smooth colour with a few discs: IMG_0001.jpg and on.
QStringList write_plain_photos(const QString& folder, int count, QSize size);

// The resident memory of this process in KiB; 0 where the system does not tell.
long resident_kib();

// The bytes that the C library's allocator has handed out and not yet had
// back, in KiB; 0 where it does not tell. Beside the resident memory, it
// tells memory that the program holds from memory that the allocator keeps.
long heap_in_use_kib();

}  // namespace soak
