#include "shell/announce_platform.h"

#include <QAccessible>
#include <QString>

namespace shell::accessibility {

// Qt's UI Automation bridge passes neither a shown object nor a changed name
// on (but a combo box's), so a Windows screen reader would hear nothing of an
// announcement; a text value changed is raised as a UI Automation
// notification with the text, which the readers speak at once.
void tell_reader(QObject* announcer, const QString& text) {
    QAccessibleValueChangeEvent told(announcer, text);
    QAccessible::updateAccessibility(&told);
}

}  // namespace shell::accessibility
