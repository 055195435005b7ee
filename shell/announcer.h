// News for a screen reader that no change of focus carries.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace shell::accessibility {

// Has a screen reader say `text` now, as a notification from `window`,
// without moving the focus: for news that no change of focus carries, such
// as the chooser's picture after a step. The notification is no control: it
// is not among the window's children, so a review of the window skips it.
void announce(QWidget* window, const QString& text);

// The object that carries a window's notifications: a child of the window,
// made at the first announcement.
class Announcer : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);
    const QString& text() const { return text_; }
    void set_text(const QString& text) { text_ = text; }

private:
    QString text_;
};

}  // namespace shell::accessibility
