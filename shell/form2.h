// The picture chooser: steps through the picture list and starts a new game
// on the picture that its preview shows.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "preview_loader.h"

class QPushButton;

namespace ui {
class ImageView;
class Shape;
}  // namespace ui

class GameHost;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(GameHost& host);

    // The load step: copies the main window's colours and shows the current entry's picture.
    void Form_Load();
    void Command2_Click();  // "<"
    void Command3_Click();  // ">"
    void Command1_Click();  // "Ok"

    const QImage& preview() const { return preview_; }
    const PreviewLoader& previews() const { return *previews_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void load_current();
    void setup_keys();

    GameHost& host_;
    QImage preview_;  // the chooser preview's picture, decoded at the board's size
    QString preview_name_;  // the file name of that picture
    std::unique_ptr<PreviewLoader> previews_;  // decodes off the window's thread
    ui::Shape* Shape1;
    ui::ImageView* Image1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command1;
};
