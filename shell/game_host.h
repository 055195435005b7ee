// What the picture chooser and the about box may ask of the main window.
#pragma once

#include <QColor>
#include <QImage>

namespace files {
class PictureList;
}

namespace shell {

class GameHost {
public:
    virtual ~GameHost() = default;
    virtual files::PictureList& picture_list() = 0;
    virtual QColor background_colour() const = 0;  // the main window's background
    virtual QColor separator_colour() const = 0;   // the colour of a separating line
    virtual QColor caption_colour() const = 0;     // the text colour of the captions ("Počet tahů:")
    virtual const QImage& icon() const = 0;        // the program's icon
    // The chooser's Ok: sets the main window up for a new game on this picture
    // (a null image gives a game with no picture), whose file name is name.
    virtual void start_new_game(const QImage& picture, const QString& name) = 0;
};

}  // namespace shell
