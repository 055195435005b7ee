// The about box: names the program and its makers in the main window's colours.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class GameHost;
namespace ui {
class Line;
}

class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(GameHost& host);
    void Form_Load();  // copies the main window's colours
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    GameHost& host_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    ui::Line* Line1;
    QPushButton* cmdOK;
};
