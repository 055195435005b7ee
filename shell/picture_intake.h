// How pictures come into the game's list besides the list file: dropped on
// a window, handed over by another start of the game, or opened together
// with others from a file manager. When memory runs out while they are
// taken, the list stays as it was and the failure is reported.
#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shell/opened_together.h"
#include "shell/picture_drops.h"

class QWidget;

namespace files {
class PictureList;
}

namespace shell {

class PictureIntake : public QObject {
    Q_OBJECT
public:
    // Runs a step now, or once the list has been read.
    using WhenListRead = std::function<void(std::function<void()> step)>;

    // list must outlive the intake. Each drop and hand-over waits through
    // when_read for the list, in the order they came.
    PictureIntake(files::PictureList& list, WhenListRead when_read);

    // Lets a window take drops, on itself and its children.
    void watch(QWidget* window) { drops_.watch(window); }

    // This game was started with the list's pictures at order, by a file
    // manager that may start it again for each of the other photos chosen
    // with them.
    void gather_opened_together(std::int64_t order);
    // Pictures that another start of the game handed over: its paths,
    // relative ones taken from its folder; order is when that start was
    // made. After gather_opened_together, they join the pictures this game
    // was started with, in the order of the starts, until the player takes
    // the list (player_took_list); otherwise they come as a drop does.
    void take_handed_over(std::int64_t order, QString folder, QStringList paths);
    // The player opened the chooser: the list is the player's now.
    void player_took_list() { together_.reset(); }

signals:
    // Pictures were added as a drop adds them: the chooser shows the first.
    void added();
    // Pictures came from another start of the game, as a drop does.
    void handedOver();

private:
    // Pictures that join the list after its last entry, the first of them
    // now its current one.
    void add(std::vector<QString> pictures);
    void look_at(std::int64_t order, QString folder, QStringList paths);

    files::PictureList& list_;
    WhenListRead when_read_;
    PictureDrops drops_;
    std::optional<OpenedTogether> together_;  // while the photos opened together gather
};

}  // namespace shell
