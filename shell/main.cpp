#include <QApplication>

#include "app.h"
#include "form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    shell::setup_application(app);
    Form1 window;
    window.Form_Load();
    window.show_centred();
    return app.exec();
}
