// The about box: names the program and its makers in the main window's colours.
#pragma once

#include "shell/views.h"

class QLabel;
class QPushButton;

namespace shell {

class GameHost;

class AboutBox : public ui::ToolWindow {
    Q_OBJECT
public:
    // A child of the main window, in its colours. Read whole as it opens: its
    // description is all its texts, each ended as a sentence.
    AboutBox(QWidget* main, const GameHost& host);
    void ok_clicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void tell_texts();

    QLabel* makers_;
    QLabel* release_note_;
    QLabel* copyright_;
    QLabel* email_;
    ui::Line* separator_;
    QPushButton* ok_button_;
};

}  // namespace shell
