#include "app.h"

#include "accessibility.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleOption>


namespace shell {

namespace {

// Marks a focused control as focused from the keyboard. The style draws the
// focus only after a Tab, but the game moves the focus itself (to the
// shuffle button after "Ok", to the board when the button hides), and a
// keyboard player must always see where it is.
const QStyleOption* focus_shown(const QStyleOption* option) {
    if (option && (option->state & QStyle::State_HasFocus))
        const_cast<QStyleOption*>(option)->state |= QStyle::State_KeyboardFocusChange;  // the caller's copy for one paint
    return option;
}

class Style : public QProxyStyle {
public:
    Style() : QProxyStyle(QStringLiteral("Fusion")) {}

    // The menu bar asks for the icon of its overflow button when it is made;
    // that button never shows here, as the one menu always fits, and looking
    // the icon up would load every picture format the system has.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    void drawPrimitive(PrimitiveElement e, const QStyleOption* option, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawPrimitive(e, focus_shown(option), p, w);
    }
    void drawControl(ControlElement e, const QStyleOption* option, QPainter* p, const QWidget* w) const override {
        QProxyStyle::drawControl(e, focus_shown(option), p, w);
    }
};

}  // namespace

void setup_application(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vavedodov"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vavedodov.Vavedodov"));  // the menu entry's id
    QApplication::setStyle(new Style);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.0);
    app.setFont(font);
    accessibility::install();
}

void read_font_list() { QFontDatabase::families(); }

}  // namespace shell
