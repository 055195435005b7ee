#include "builtin.h"

#include <future>

namespace builtin {

namespace {

// QImage may be made on any thread; only pixmaps belong to the GUI thread.
Pictures decode() {
    return {QImage(QStringLiteral(":/assets/icon.ico")), QImage(QStringLiteral(":/assets/intro.jpg")),
            QImage(QStringLiteral(":/assets/link.gif"))};
}

std::future<Pictures>& pending() {
    static std::future<Pictures> f;
    return f;
}

}  // namespace

void preload() { pending() = std::async(std::launch::async, decode); }

const Pictures& pictures() {
    static const Pictures p = pending().valid() ? pending().get() : decode();
    return p;
}

}  // namespace builtin
