#include "shell/messages.h"

#include <utility>

#include "shell/console.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QMessageBox>

namespace shell::messages {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void show(const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    // The window that was active gets the focus back, as a desktop without
    // a window manager would leave it to nobody.
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vavedodov"), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // a plain OK, as the box has no icon
    box.exec();
    if (active && active->isVisible()) active->activateWindow();
}

Sink set_sink(Sink s) { return std::exchange(sink(), std::move(s)); }

void report(const files::Failure& why) {
    QString line = QStringLiteral("vavedodov: ") + why.line();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line += QLatin1Char('\n');
    console::write_error(line.toUtf8().toStdString());
}

}  // namespace shell::messages
