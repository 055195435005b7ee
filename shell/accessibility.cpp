#include "accessibility.h"

#include <QAccessibleWidget>

#include "views.h"

namespace accessibility {

namespace {

// A tile: a button whose press is a click on the tile; the hole is a plain
// text with nothing to press. The image inside the frame is the tile's own
// picture and is no control of its own, so the tile shows no children.
class Tile : public QAccessibleWidget {
public:
    explicit Tile(ui::TileFrame* w)
        : QAccessibleWidget(w, w->isHole() ? QAccessible::StaticText : QAccessible::Button) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override {
        return frame()->isHole() ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && !frame()->isHole()) emit frame()->pressed();
    }

private:
    ui::TileFrame* frame() const { return static_cast<ui::TileFrame*>(widget()); }
};

// A picture view in the role its owner gave it; a link or a button is
// pressed as it is clicked.
class View : public QAccessibleWidget {
public:
    explicit View(ui::ImageView* w) : QAccessibleWidget(w) {}
    QAccessible::Role role() const override { return view()->accessibleRole(); }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && pressable())
            emit view()->clicked();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ui::ImageView* view() const { return static_cast<ui::ImageView*>(widget()); }
    bool pressable() const { return role() == QAccessible::Link || role() == QAccessible::Button; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* t = qobject_cast<ui::TileFrame*>(object)) return new Tile(t);
    if (auto* v = qobject_cast<ui::ImageView*>(object)) return new View(v);
    return nullptr;
}

}  // namespace

void install() { QAccessible::installFactory(factory); }

}  // namespace accessibility
