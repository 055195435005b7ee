#include "shell/accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <array>

#include "shell/announcer.h"
#include "shell/board_view.h"
#include "shell/views.h"

namespace shell::accessibility {

namespace {

// One of the board's sixteen cells: a place on the board, read as the tile
// that the game puts in it. A cell keeps its identity while the tiles move
// through it, so that a move always shows a change of focus (see BoardSpeech).
// Its description is the news of the move that made it current.
class Cell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    Cell(ui::BoardView* board, int index) : board_(board), index_(index) {}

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
        if (t == QAccessible::Name) return board_->speech().cell_name(index_);
        if (t == QAccessible::Description) return board_->speech().news_of(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!board_) return {};
        const QRect r = board_->cell_rect(index_);
        return QRect(board_->mapToGlobal(r.topLeft()), r.size());
    }
    // One role for every cell, the hole's too: a screen reader may keep a
    // role it has read, and a cell changes between tile and hole.
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!board_) return s;
        s.focusable = true;
        s.focused = board_->focused_cell() == index_;
        s.invisible = !board_->isVisible() || board_->speech().covered();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return board_ && !hole() ? QStringList{pressAction()} : QStringList();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // A press is a click on the tile standing here. One that moved it hands
    // the keyboard focus to the board, as the keys that follow play there, and
    // the move is told as the focus comes in.
    void doAction(const QString& name) override {
        if (name != pressAction() || !board_ || hole()) return;
        const QPointer<ui::BoardView> board = board_;
        const board::Move result = board->press_cell(index_);
        if (board && result != board::Move::ignored && !board->hasFocus()) board->setFocus(Qt::OtherFocusReason);
    }

private:
    bool hole() const { return board_->hole_in(index_); }

    QPointer<ui::BoardView> board_;
    int index_;  // 0..15, row by row
};

// The board: its children are its cells, the focused one while the board has
// the keyboard focus. The cells live as long as the board's interface.
class BoardFace : public QAccessibleWidget {
public:
    explicit BoardFace(ui::BoardView* w) : QAccessibleWidget(w) {}
    ~BoardFace() override {
        for (QAccessible::Id id : ids_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return board::kTiles; }  // a cell for each slot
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
        return t == QAccessible::Description ? board()->speech().hole_place() : QAccessibleWidget::text(t);
    }

private:
    ui::BoardView* board() const { return static_cast<ui::BoardView*>(widget()); }
    mutable std::array<QAccessible::Id, board::kTiles> ids_{};
};

// A picture view in the role its owner gave it; a link or a button is
// pressed as it is clicked.
class View : public QAccessibleWidget {
public:
    explicit View(ui::ImageView* w) : QAccessibleWidget(w) {}
    QAccessible::Role role() const override { return view()->accessible_role(); }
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

// A panel: its controls as Qt lists them, less those that its window reads
// through another control.
class PanelFace : public QAccessibleWidget {
public:
    explicit PanelFace(ui::Panel* w) : QAccessibleWidget(w) {}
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
        const auto* panel = static_cast<ui::Panel*>(widget());
        QList<QWidget*> shown;
        for (QObject* o : panel->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !panel->read_elsewhere(w)) shown.append(w);
        return shown;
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

// The interfaces of the program's own classes; Qt's serve the rest.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* b = qobject_cast<ui::BoardView*>(object)) return new BoardFace(b);
    if (auto* v = qobject_cast<ui::ImageView*>(object)) return new View(v);
    if (auto* p = qobject_cast<ui::Panel*>(object)) return new PanelFace(p);
    if (auto* w = qobject_cast<ui::ToolWindow*>(object)) return new QAccessibleWidget(w, QAccessible::Dialog);
    if (auto* a = qobject_cast<Announcer*>(object)) return new Notice(a);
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

void install() {
    QAccessible::installFactory(factory);
    static LateBridge late;
    QAccessible::installActivationObserver(&late);
}

}  // namespace shell::accessibility
