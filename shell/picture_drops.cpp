#include "shell/picture_drops.h"

#include <QDir>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>


#include "files/given_pictures.h"
#include "shell/messages.h"

namespace shell {

PictureDrops::PictureDrops(Take take) : take_(std::move(take)) {}

PictureDrops::~PictureDrops() = default;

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

// Looked at by a worker in the order they came, so that a folder on a slow
// disk never holds the window's thread. The worker is made with the first
// drop; most runs see none. A drop that fails is no drop; why it failed is
// written to the standard error output.
void PictureDrops::dropped(QStringList paths) { look_at(std::move(paths), QDir::currentPath(), take_); }

void PictureDrops::look_at(QStringList paths, QString folder, Take take) {
    if (!worker_) worker_ = std::make_unique<shell::Worker>(this);
    shell::Worker::Reads reads;
    for (const QString& path : paths) reads.files.push_back(QDir(folder).absoluteFilePath(path));
    worker_->post<std::vector<QString>>(
        [paths = std::move(paths), folder = std::move(folder)](const shell::Worker::Stop&, const shell::Worker::Send&) {
            return files::given_pictures(paths, folder, files::picture_suffixes(), messages::report);
        },
        [this, take = std::move(take)](shell::Outcome<std::vector<QString>> outcome) {
            if (auto* failure = std::get_if<files::Failure>(&outcome)) {
                if (failure->subject.isEmpty()) failure->subject = QStringLiteral("a drop");
                messages::report(*failure);
                return;
            }
            auto& pictures = std::get<std::vector<QString>>(outcome);
            if (!pictures.empty()) take(std::move(pictures));
        },
        std::move(reads));
}

}  // namespace shell
