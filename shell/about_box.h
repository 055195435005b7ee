// The about box: names the program and its makers in the main window's colours.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class GameHost;
namespace ui {
class Line;
}

class AboutBox : public QWidget {
    Q_OBJECT
public:
    // Takes the main window's colours.
    explicit AboutBox(GameHost& host);
    void ok_clicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    GameHost& host_;
    QLabel* makers;
    QLabel* releaseNote;
    QLabel* copyright;
    QLabel* email;
    ui::Line* separator;
    QPushButton* okButton;
};
