// Pictures and folders dropped on the game's windows, as a file manager
// drops them: the URIs of local files.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "shell/worker.h"

class QMimeData;
class QWidget;

namespace shell {

class PictureDrops : public QObject {
    Q_OBJECT
public:
    // Gets the pictures of one drop, never none, on the window's thread.
    using Take = std::function<void(std::vector<QString> pictures)>;

    explicit PictureDrops(Take take);
    // Drops not yet taken are never taken; the one being looked at is not
    // waited for.
    ~PictureDrops() override;

    // Lets window (a top-level one) take drops, on itself and its children.
    void watch(QWidget* window);

    // The local paths that a drop carries (file URIs only); none for a drop
    // of anything else: text, a web address.
    static QStringList local_paths(const QMimeData& data);

    // Paths that reach the game otherwise than by a drop (another start of
    // the game hands them over), relative ones taken from folder: looked at
    // as a drop is, in turn with the drops; take gets their pictures, never
    // none.
    void look_at(QStringList paths, QString folder, Take take);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void dropped(QStringList paths);

    Take take_;
    std::unique_ptr<shell::Worker> worker_;
};

}  // namespace shell
