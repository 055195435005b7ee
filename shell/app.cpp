#include "app.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace shell {

void setup_application(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vavedodov"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.0);
    app.setFont(font);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon.ico")));
}

}  // namespace shell
