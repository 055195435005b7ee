#include "shell/announcer.h"

#include <QAccessible>
#include <QWidget>

#include "shell/announce_platform.h"

namespace shell::accessibility {

Announcer::Announcer(QWidget* window) : QObject(window) { setObjectName("announcer"); }

void announce(QWidget* window, const QString& text) {
    auto* a = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!a) a = new Announcer(window);
    const bool renamed = a->text() != text;
    a->set_text(text);
    // A screen reader may keep the names it has read (Orca 48 does) and
    // would say the last announcement again: a new text is told as a name
    // changed before it is shown.
    if (renamed) {
        QAccessibleEvent named(a, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    QAccessibleEvent shown(a, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    tell_reader(a, text);
}

}  // namespace shell::accessibility
