// The picture chooser: steps through the picture list and starts a new game
// on the picture that its preview shows.
#pragma once

#include <QImage>
#include <memory>

#include "shell/preview_loader.h"
#include "shell/views.h"

class QLabel;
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
    // The chooser opened before the list was read: it waits for the list,
    // and says so, until list_read().
    void wait_for_list();
    void list_read();

signals:
    // The preview shows what the steps so far come to: the picture of the
    // last one that did not fail, with its name. After each step, within it
    // when the picture was at hand, else once it is decoded. A receiver that
    // connects while the preview shows it hears it too, from the event loop
    // (and those connected before may hear it again then).
    void picture_shown();

protected:
    void changeEvent(QEvent* e) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void setup_keys();
    void tell_picture();
    void tell_wait(const QString& note);
    void take_back_ok();
    void play();

    GameHost& host_;
    QImage preview_;  // the chooser preview's picture, decoded at the board's size
    QString preview_name_;  // the file name of that picture
    bool confirmed_ = false;  // "Ok" was pressed and waits for its picture
    QMetaObject::Connection waiting_ok_;  // that "Ok" to its picture
    bool list_pending_ = false;  // opened before the list was read
    std::unique_ptr<PreviewLoader> previews_;  // decodes off the window's thread
    ui::Shape* preview_outline_;
    ui::ImageView* preview_view_;
    QLabel* wait_note_;  // over the preview
    QPushButton* previous_button_;
    QPushButton* next_button_;
    QPushButton* ok_button_;
};

}  // namespace shell
