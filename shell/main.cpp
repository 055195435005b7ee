#include <QApplication>

#include "app.h"
#include "builtin.h"
#include "form1.h"

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);  // the menu belongs in the window
    QApplication app(argc, argv);
    builtin::preload();  // beside the making of the window
    shell::setup_application(app);
    Form1 window;
    window.Form_Load();
    window.show_centred();
    return app.exec();
}
