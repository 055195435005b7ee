// The picture chooser: steps through the picture list and starts a new game
// on the picture that its preview shows.
#pragma once

#include <QImage>
#include <memory>

#include "shell/preview_loader.h"
#include "shell/views.h"

class QPushButton;

namespace shell {

class GameHost;

class PictureChooser : public ui::ToolWindow {
    Q_OBJECT
public:
    // A child of the main window, in its colours, showing the current
    // entry's picture; decode, when given, reads the pictures (see PreviewLoader).
    PictureChooser(QWidget* main, GameHost& host, PreviewLoader::Decode decode = {});

    void previous_clicked();  // "<"
    void next_clicked();  // ">"
    void ok_clicked();  // "Ok"
    // A step onto the list's current entry, which the main window has set
    // (to the first of the pictures dropped).
    void show_current();

    const QImage& preview() const { return preview_; }
    const PreviewLoader& previews() const { return *previews_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void setup_keys();
    void tell_picture();

    GameHost& host_;
    QImage preview_;  // the chooser preview's picture, decoded at the board's size
    QString preview_name_;  // the file name of that picture
    bool confirmed_ = false;  // "Ok" was pressed and waits for its picture
    std::unique_ptr<PreviewLoader> previews_;  // decodes off the window's thread
    ui::Shape* previewOutline;
    ui::ImageView* previewView;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QPushButton* okButton;
};

}  // namespace shell
