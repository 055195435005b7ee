/*
 * Turns dropped and handed-over paths into entries of the list. A drop is looked at by drops_
 * first and then waits through when_read_, while a hand-over waits first and is looked at after.
 * Both end in add(), except that a hand-over rebuilds the whole list while together_ is set.
 */
#include "shell/picture_intake.h"

#include "files/failure.h"
#include "files/picture_list.h"
#include "shell/messages.h"

namespace shell {

PictureIntake::PictureIntake(files::PictureList& list, WhenListRead when_read)
    : list_(list), when_read_(std::move(when_read)), drops_([this](std::vector<QString> pictures) {
          when_read_([this, pictures = std::move(pictures)]() mutable { add(std::move(pictures)); });
      }) {}

// Only the list changes: a game under way goes on as it was.
void PictureIntake::add(std::vector<QString> pictures) {
    if (pictures.empty()) return;
    // The old size is the index of the first new picture: after 5 entries, that is 5.
    const auto first = std::ptrdiff_t(list_.size());
    try {
        list_.append(std::move(pictures));
    } catch (...) {
        messages::report(files::caught(QStringLiteral("a drop")));  // too large for memory: no drop
        return;
    }
    list_.set_current(first);
    emit added();
}

void PictureIntake::gather_opened_together(std::int64_t order) {
    when_read_([this, order] {
        std::vector<QString> own;
        for (std::size_t i = 0; i < list_.size(); ++i) own.push_back(list_.entry(i));
        together_.emplace(order, std::move(own));
    });
}

void PictureIntake::take_handed_over(std::int64_t order, QString folder, QStringList paths) {
    when_read_([this, order, folder = std::move(folder), paths = std::move(paths)]() mutable {
        look_at(order, std::move(folder), std::move(paths));
    });
}

void PictureIntake::look_at(std::int64_t order, QString folder, QStringList paths) {
    drops_.look_at(std::move(paths), std::move(folder), [this, order](std::vector<QString> pictures) {
        // Tested when the pictures arrive, not when the hand-over came: if the player took the
        // list in between, they are appended as a drop is.
        if (!together_) {
            add(std::move(pictures));
            emit handedOver();
            return;
        }
        try {
            list_ = files::PictureList::from_paths(together_->add(order, std::move(pictures)));
        } catch (...) {  // as a drop too large for memory
            messages::report(files::caught(QStringLiteral("pictures handed over")));
            return;
        }
        // A rebuilt list starts again at its first picture, and neither signal is emitted.
        list_.set_current(0);
    });
}

}  // namespace shell
