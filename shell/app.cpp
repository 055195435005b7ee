#include "app.h"

#include "accessibility.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QProxyStyle>


namespace shell {

namespace {

// The menu bar asks the style for the icon of its overflow button when it is
// made; that button never shows here, as the one menu always fits, and
// looking the icon up would load every picture format the system has.
class Style : public QProxyStyle {
public:
    Style() : QProxyStyle(QStringLiteral("Fusion")) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

}  // namespace

void setup_application(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vavedodov"));
    QApplication::setStyle(new Style);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.0);
    app.setFont(font);
    accessibility::install();
}

}  // namespace shell
