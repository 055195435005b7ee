#include "shell/app.h"

#include "shell/accessibility.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmapCache>
#include <QThreadPool>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif


namespace shell {

namespace {

// Draws with a focused control marked as focused from the keyboard. The
// style draws the focus only after a Tab, but the game moves the focus itself
// (to the shuffle button after "Ok", to the board when the button hides), and
// a keyboard player must always see where it is. The caller's option is not
// ours to change: a copy of its own kind is marked instead. The kinds are
// those that draw a focus here: buttons, focus frames and plain options.
template <class Draw>
void focus_shown(const QStyleOption* option, Draw draw) {
    if (!option || !(option->state & QStyle::State_HasFocus)) return draw(option);
    const auto marked = [&draw](auto copy) {
        copy.state |= QStyle::State_KeyboardFocusChange;
        draw(&copy);
    };
    if (auto* o = qstyleoption_cast<const QStyleOptionButton*>(option)) return marked(*o);
    if (auto* o = qstyleoption_cast<const QStyleOptionFocusRect*>(option)) return marked(*o);
    if (option->type == QStyleOption::SO_Default) return marked(*option);
    draw(option);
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
    // The chooser and the about box are tool windows of the main one. Each is
    // the active window only while it has the keyboard itself, as a window
    // of its own would be: what the main window draws and tells a screen
    // reader does not change as one of them opens over it.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Widget_ShareActivation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    void drawPrimitive(PrimitiveElement e, const QStyleOption* option, QPainter* p, const QWidget* w) const override {
        focus_shown(option, [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(e, o, p, w); });
    }
    void drawControl(ControlElement e, const QStyleOption* option, QPainter* p, const QWidget* w) const override {
        focus_shown(option, [&](const QStyleOption* o) { QProxyStyle::drawControl(e, o, p, w); });
    }
};

}  // namespace

void prepare_application() {
#ifdef __GLIBC__
    // Two malloc arenas: the window's thread keeps the main one to itself,
    // and the program's few other threads share the second rather than have
    // one each, which would keep some hundred kilobytes apiece. Sharing the
    // main arena too made the window's thread wait for the lock while the
    // font warm-up and the start-up reads allocate, and the window came
    // about a millisecond later. Set before any thread starts.
    mallopt(M_ARENA_MAX, 2);
#endif
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Newer releases of the toolkit scale and convert large pictures on a
    // pool of their own, with as many threads as the machine has cores, which
    // setup_application cannot reach: the game's pictures are scaled on the
    // reading thread that decoded them instead, and the program's threads
    // stay within their bound on any machine. (Older releases use the
    // application's pool, kept to two threads.)
    qputenv("QT_NO_GUI_THREADPOOL", "1");
#ifdef _WIN32
    // Qt matches its regular expressions without PCRE2's JIT here. With it, a
    // thread that matched one (as the start-up worker does where Qt lists
    // font files by name patterns) gets a thread_local for a JIT stack,
    // whose destructor runs as the thread ends; with this compiler's
    // emulated thread-local storage, that storage can already be gone by
    // then, and the program crashed at about one start in ten. The fault is
    // the compiler's, not Qt's: a small program whose DLL has a thread_local
    // with a destructor, used on eight threads, crashed as they ended in 32
    // of 40 runs under wine (in the heap or in libwinpthread), and in none
    // when the thread_local had no destructor. The few patterns Qt matches here are
    // short.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

void setup_application(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vavedodov"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.vavedodov.Vavedodov"));  // the menu entry's id
    QApplication::setStyle(new Style);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.0);
    app.setFont(font);
    // The style keeps its drawings of the controls in the pixmap cache, under
    // keys that take in each window's palette: every chooser and about box
    // opened adds its own, which Qt would keep up to 10 MiB. The drawings are
    // small and quickly made again, and a megabyte holds those of the windows
    // on screen.
    QPixmapCache::setCacheLimit(1024);
    // The toolkit scales and converts large pictures on threads of its own
    // pool, as many as the machine has cores; two do the game's pictures in
    // no time, and keep the program's threads few on any machine.
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(QThreadPool::globalInstance()->maxThreadCount(), 2));
    accessibility::install();
}

}  // namespace shell
