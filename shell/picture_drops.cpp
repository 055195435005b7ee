#include "picture_drops.h"

#include <QDir>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "given_pictures.h"

// One thread that looks at the drops in the order they came, so that a
// folder on a slow disk never holds the window's thread. Started with the
// first drop; most runs see none.
class PictureDrops::Worker {
public:
    using Done = std::function<void(std::vector<QString>)>;

    explicit Worker(Done done) : done_(std::move(done)), thread_([this] { run(); }) {}

    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        thread_.join();
    }

    void look_at(QStringList paths) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(paths));
        }
        wake_.notify_all();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            const QStringList paths = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            done_(pictures_of(paths));
            lock.lock();
        }
    }

    static std::vector<QString> pictures_of(const QStringList& paths) {
        try {
            return pictures::given_pictures(paths, QDir::currentPath(), pictures::picture_suffixes());
        } catch (...) {  // nothing may end the program from this thread; a drop that fails is no drop
            return {};
        }
    }

    const Done done_;  // called on the worker's thread
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QStringList> queue_;
    bool quit_ = false;
    std::thread thread_;  // last: it starts once everything above is made
};

PictureDrops::PictureDrops(Take take) : take_(std::move(take)) {}

PictureDrops::~PictureDrops() { worker_.reset(); }

void PictureDrops::watch(QWidget* window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);  // once, however often it is asked
}

QStringList PictureDrops::local_paths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths << url.toLocalFile();
    return paths;
}

bool PictureDrops::busy() const { return pending_ > 0; }

// A drop is taken as a copy, or a link: a source that was offered a move
// would delete its files. Anything else is refused, and so is a drop
// without a local file.
bool PictureDrops::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, e);
    auto* drop = static_cast<QDropEvent*>(e);  // the drag events are drop events too
    const Qt::DropActions offered = drop->possibleActions();
    const Qt::DropAction action = offered & Qt::CopyAction   ? Qt::CopyAction
                                  : offered & Qt::LinkAction ? Qt::LinkAction
                                                             : Qt::IgnoreAction;
    QStringList paths = drop->mimeData() ? local_paths(*drop->mimeData()) : QStringList();
    if (action == Qt::IgnoreAction || paths.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (type == QEvent::Drop) dropped(std::move(paths));
    return true;
}

void PictureDrops::dropped(QStringList paths) {
    if (!worker_) {
        worker_ = std::make_unique<Worker>([this](std::vector<QString> pictures) {
            QMetaObject::invokeMethod(
                this,
                [this, pictures = std::move(pictures)]() mutable {
                    --pending_;
                    if (!pictures.empty()) take_(std::move(pictures));
                },
                Qt::QueuedConnection);
        });
    }
    ++pending_;
    worker_->look_at(std::move(paths));
}
