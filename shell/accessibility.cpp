#include "accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <array>

#include "about_box.h"
#include "picture_chooser.h"
#include "views.h"

namespace accessibility {

namespace {

// The board that a tile frame belongs to: its parent, or a board beside it.
ui::BoardArea* board_of(const QWidget* tile) {
    QWidget* holder = tile->parentWidget();
    if (!holder) return nullptr;
    if (auto* b = qobject_cast<ui::BoardArea*>(holder)) return b;
    return holder->findChild<ui::BoardArea*>(QString(), Qt::FindDirectChildrenOnly);
}

// A tile frame: a button whose press is a click on the tile; the hole is a
// plain text with nothing to press. The image inside the frame is the tile's
// own picture and is no control of its own, so the tile shows no children.
// The board reads the frames through its cells; a frame is not listed among
// its window's controls, but names the board as its parent.
class Tile : public QAccessibleWidget {
public:
    explicit Tile(ui::TileFrame* w)
        : QAccessibleWidget(w, w->isHole() ? QAccessible::StaticText : QAccessible::Button) {}
    QAccessibleInterface* parent() const override {
        ui::BoardArea* b = board_of(frame());
        return b ? QAccessible::queryAccessibleInterface(b) : QAccessibleWidget::parent();
    }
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

// One of the board's sixteen cells: a place on the board, read as the tile
// frame standing in it. A cell keeps its identity while the tiles move
// through it, so that a move always shows a change of focus (see BoardArea).
// Its description is the news of the move that made it current.
class Cell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    Cell(ui::BoardArea* board, int index) : board_(board), index_(index) {}

    bool isValid() const override { return board_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return board_ ? QAccessible::queryAccessibleInterface(board_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!board_) return {};
        if (t == QAccessible::Name) {
            const ui::TileFrame* f = frame();
            return f ? f->accessibleName() : QString();
        }
        if (t == QAccessible::Description) return board_->news_of(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const ui::TileFrame* f = frame();
        return f ? QRect(f->mapToGlobal(QPoint()), f->size()) : QRect();
    }
    // One role for every cell, the hole's too: a screen reader may keep a
    // role it has read, and a cell changes between tile and hole.
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!board_) return s;
        s.focusable = true;
        s.focused = board_->focused_cell() == index_;
        s.invisible = !board_->isVisible() || board_->covered();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        const ui::TileFrame* f = frame();
        return f && !f->isHole() ? QStringList{pressAction()} : QStringList();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // A press is a click on the tile standing here. One that moved it hands
    // the keyboard focus to the board, as the keys that follow play there, and
    // the move is told as the focus comes in.
    void doAction(const QString& name) override {
        ui::TileFrame* f = frame();
        if (name != pressAction() || !f || f->isHole()) return;
        const QPointer<ui::BoardArea> board = board_;
        emit f->pressed();
        if (board && board->cell_of(f) != index_ && !board->hasFocus()) board->setFocus(Qt::OtherFocusReason);
    }

private:
    ui::TileFrame* frame() const { return board_ ? board_->tile_in(index_) : nullptr; }

    QPointer<ui::BoardArea> board_;
    int index_;  // 0..15, row by row
};

// The board: its children are its cells, the focused one while the board has
// the keyboard focus. The cells live as long as the board's interface.
class Board : public QAccessibleWidget {
public:
    explicit Board(ui::BoardArea* w) : QAccessibleWidget(w) {}
    ~Board() override {
        for (QAccessible::Id id : ids_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return board()->tiles().isEmpty() ? 0 : ui::BoardArea::kCells; }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        const auto at = std::size_t(i);
        if (!ids_[at]) ids_[at] = QAccessible::registerAccessibleInterface(new Cell(board(), i));
        return QAccessible::accessibleInterface(ids_[at]);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        if (!c) return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(c));
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && ids_[i] == id) return int(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int cell = board()->focused_cell();
        return cell >= 0 ? child(cell) : nullptr;
    }
    // Where the player is, read as the focus comes in.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Description ? board()->place() : QAccessibleWidget::text(t);
    }

private:
    ui::BoardArea* board() const { return static_cast<ui::BoardArea*>(widget()); }
    mutable std::array<QAccessible::Id, ui::BoardArea::kCells> ids_{};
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

// A label whose whole text opens the name of a label shown beside it is that
// label's caption ("Počet tahů:" beside the counter named "Počet tahů: 3"):
// the named label already reads it.
bool is_caption(const QLabel* label, const QList<QWidget*>& siblings) {
    const QString text = label->text();
    if (text.isEmpty()) return false;
    for (const QWidget* w : siblings) {
        const auto* other = qobject_cast<const QLabel*>(w);
        if (other && other != label && other->isVisible() && other->accessibleName().startsWith(text) &&
            other->accessibleName() != text)
            return true;
    }
    return false;
}

// A plain panel (the main window's client area, a frame): its controls as
// Qt lists them, less what would be read twice or is nothing: the tile
// frames, which the board reads through its cells; captions that a control
// beside them reads in its name; and picture views that show nothing and
// have no name.
class Panel : public QAccessibleWidget {
public:
    explicit Panel(QWidget* w) : QAccessibleWidget(w) {}
    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface* child(int i) const override {
        const QList<QWidget*> l = listed();
        return i >= 0 && i < l.size() ? QAccessible::queryAccessibleInterface(l[i]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c ? int(listed().indexOf(qobject_cast<QWidget*>(c->object()))) : -1;
    }

private:
    QList<QWidget*> listed() const {
        QList<QWidget*> all;
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && !w->isWindow() && !qobject_cast<QFocusFrame*>(w) && !qobject_cast<QMenu*>(w))
                all.append(w);
        QList<QWidget*> shown;
        for (QWidget* w : std::as_const(all)) {
            if (qobject_cast<ui::TileFrame*>(w) && board_of(w)) continue;
            if (auto* v = qobject_cast<ui::ImageView*>(w); v && !v->hasPicture() && v->accessibleName().isEmpty())
                continue;
            if (auto* l = qobject_cast<QLabel*>(w); l && is_caption(l, all)) continue;
            shown.append(w);
        }
        return shown;
    }
};

// The texts of a window, in the order they were made: labels with text.
QList<QLabel*> texts_of(const QWidget* window) {
    QList<QLabel*> texts;
    for (QLabel* l : window->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!l->text().isEmpty()) texts.append(l);
    return texts;
}

// The picture chooser and the about box are dialogs of the main window. The
// about box is read whole as it opens: its description is all its texts, each
// ended as a sentence. (A screen reader reads a dialog's loose texts of three
// words and more instead, which would leave out its name, version and
// address; its texts are tied to it, below, so that the description is read.)
class Dialog : public QAccessibleWidget {
public:
    explicit Dialog(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Description || !qobject_cast<AboutBox*>(widget())) return QAccessibleWidget::text(t);
        QStringList sentences;
        for (const QLabel* l : texts_of(widget())) {
            const QString text = l->text().simplified();
            sentences << (text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.'));
        }
        return sentences.join(QLatin1Char(' '));
    }
};

// A text of the about box: read as the label of the box it belongs to.
class BoxText : public QAccessibleWidget {
public:
    explicit BoxText(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<QLabel*>(widget())->text() : QAccessibleWidget::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        if (!(match & QAccessible::Labelled)) return {};
        return {{QAccessible::queryAccessibleInterface(widget()->window()), QAccessible::Labelled}};
    }
};

// A window's notification: read once as it shows, with its text as its name.
class Notice : public QAccessibleObject {
public:
    explicit Notice(Announcer* a) : QAccessibleObject(a) {}
    QWindow* window() const override {
        const auto* w = qobject_cast<QWidget*>(object()->parent());
        return w ? w->window()->windowHandle() : nullptr;
    }
    // Its parent is the application, not the window: a screen reader reads
    // a notification with the ancestors that its focus does not share, and
    // the window's name read again before each one would be noise.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<Announcer*>(object())->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* t = qobject_cast<ui::TileFrame*>(object)) return new Tile(t);
    if (auto* b = qobject_cast<ui::BoardArea*>(object)) return new Board(b);
    if (auto* v = qobject_cast<ui::ImageView*>(object)) return new View(v);
    if (auto* a = qobject_cast<Announcer*>(object)) return new Notice(a);
    if (auto* l = qobject_cast<QLabel*>(object);
        l && !l->text().isEmpty() && qobject_cast<AboutBox*>(l->parentWidget()))
        return new BoxText(l);
    if (qobject_cast<PictureChooser*>(object) || qobject_cast<AboutBox*>(object))
        return new Dialog(static_cast<QWidget*>(object));
    if (object && object->metaObject() == &QWidget::staticMetaObject) return new Panel(static_cast<QWidget*>(object));
    return nullptr;
}

// Qt's bridge to the screen reader comes up a moment after the program
// starts; a window activated before then is never told, and a screen reader
// would not know that the program has the focus. When the bridge comes up,
// the active window and its focused control are told, from the event loop,
// once the bridge is ready to send.
class LateBridge : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        QTimer::singleShot(0, qApp, [] {
            QWidget* window = QApplication::activeWindow();
            if (!window || !QAccessible::isActive()) return;
            QAccessible::State changed;
            changed.active = true;
            QAccessibleStateChangeEvent activated(window, changed);
            QAccessible::updateAccessibility(&activated);
            if (QWidget* focus = QApplication::focusWidget()) {
                QAccessibleEvent focused(focus, QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            }
        });
    }
};

}  // namespace

Announcer::Announcer(QWidget* window) : QObject(window) { setObjectName("announcer"); }

void announce(QWidget* window, const QString& text) {
    auto* a = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!a) a = new Announcer(window);
    a->setText(text);
    QAccessibleEvent shown(a, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void install() {
    QAccessible::installFactory(factory);
    static LateBridge late;
    QAccessible::installActivationObserver(&late);
}

}  // namespace accessibility
