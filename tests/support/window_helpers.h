// Helpers for the window tests: a game folder in a temporary directory, a
// recorder for messages, and a solver that finds the player's clicks.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "board/board.h"
#include "shell/messages.h"
#include "tests/support/qstring_print.h"

class QWidget;

namespace support {

// What the standard error output got since testing::internal::CaptureStderr,
// once the lines queued for it are written (a minute at most, as a safety
// net): its lines go through a thread of their own.
std::string captured_errors();


// A temporary folder that becomes the current directory while it lives.
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    void write(const QString& name, const QByteArray& bytes) const;
    // Writes a PNG of the given size, four quadrants of the given colours.
    void picture(const QString& name, const std::vector<QRgb>& quadrants, QSize size = {64, 64}) const;
    // A settings file naming list.txt, with the given five items, and a list.
    void settings(const QByteArray& items) const;
    void list(const QStringList& lines) const;
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A game folder for the chooser: red.png, green.png and blue.png, each of one
// colour, listed as entries (by default red, a picture that is missing, green
// and blue), with the given settings items.
class ChooserFolder : public GameFolder {
public:
    explicit ChooserFolder(const QStringList& entries = {"red.png", "missing.png", "green.png", "blue.png"},
                           const QByteArray& items = "12632256\r\n0\r\n0\r\n1\r\n1\r\n");
};

// Records every message instead of showing a box; notes whether any window
// of the program was visible at that moment.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts;
    std::vector<bool> window_visible;
    std::function<void()> during;  // runs inside each message, as a nested event would

private:
    shell::messages::Sink previous_;
};

// The tiles to click, in order, to bring the board back to the solved layout.
std::vector<int> solve(const board::Board& b);

// Waits until window is the application's active window. A dialog of the
// main window counts as active for QTest::qWaitForWindowActive as soon as the
// main window is, before the keyboard has come to it.
bool active(QWidget* window);

// The colour of the pixel at p of a widget's rendering.
QRgb pixel_at(QWidget* w, QPoint p);

}  // namespace support
