#include "shell/messages.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include "files/windows_api.h"
#endif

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
#ifdef _WIN32
    // A console shows UTF-16 whatever its code page; a file or a pipe gets
    // UTF-8, as the help text does.
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (err != nullptr && err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode)) {
        const std::wstring text = line.toStdWString();
        DWORD done = 0;
        ::WriteConsoleW(err, text.data(), DWORD(text.size()), &done, nullptr);
        return;
    }
#endif
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace shell::messages
