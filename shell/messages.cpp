#include "messages.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace messages {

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
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vavedodov"), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // a plain OK, as the box has no icon
    box.exec();
}

Sink set_sink(Sink s) { return std::exchange(sink(), std::move(s)); }

}  // namespace messages
