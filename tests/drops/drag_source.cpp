// A drag source for the drop tests, as a file manager is one: a small window
// that, pressed, starts a real drag of the files named on its command line
// (their file URLs), or of a text, offering a copy or a move. The drag goes
// through the window system's own protocol, so its drop reaches any program.
//
//   drag_source PATH...
//   drag_source --text TEXT
//
// It prints one line on standard output each time the target answers with
// another action while the drag is over it ("over copy", "over ignore"), and
// when the drag ends the action the target took ("dropped copy", "dropped
// ignore"). Then it hides its window but keeps running, to be ended by the
// test: a target may ask for the dragged data after the drag has ended, as
// X11's protocol lets it, and the data goes with the program.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char* action_name(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

void say(const char* what, Qt::DropAction action) {
    std::printf("%s %s\n", what, action_name(action));
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList arguments) : arguments_(std::move(arguments)) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 140, 0)); }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || started_) return;
        started_ = true;
        auto* drag = new QDrag(this);
        drag->setMimeData(data().release());
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction a) { say("over", a); });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        say("dropped", done);
        hide();
    }

private:
    std::unique_ptr<QMimeData> data() const {
        auto mime = std::make_unique<QMimeData>();
        if (arguments_.size() == 2 && arguments_[0] == QLatin1String("--text")) {
            mime->setText(arguments_[1]);
            return mime;
        }
        QList<QUrl> urls;
        for (const QString& path : arguments_) urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        mime->setUrls(urls);
        return mime;
    }

    const QStringList arguments_;
    bool started_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as the scripts read them
#endif
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty()) {
        std::fputs("usage: drag_source PATH... | --text TEXT\n", stderr);
        return 2;
    }
    DragSource source(arguments);
    source.move(10, 10);
    source.show();
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
