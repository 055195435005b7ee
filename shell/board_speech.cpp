#include "shell/board_speech.h"

#include <utility>

namespace shell {

namespace {

// Where slot s (1..16) lies, as a player reads it.
QString place_of(int slot) {
    return QStringLiteral("řádek %1, sloupec %2").arg((slot - 1) / 4 + 1).arg((slot - 1) % 4 + 1);
}

}  // namespace

QString BoardSpeech::tile_name(int tile, int slot) {
    return (tile == board::kEmptyTile ? QStringLiteral("Volné pole, ") : QStringLiteral("Dílek %1, ").arg(tile)) +
           place_of(slot);
}

QString BoardSpeech::cell_name(int cell) const { return tile_name(board::tile_in(game_, cell + 1), cell + 1); }

bool BoardSpeech::covered() const {
    return game_.phase == board::Phase::intro || game_.phase == board::Phase::shuffling;
}

QString BoardSpeech::hole_place() const { return covered() ? QString() : tile_name(board::kEmptyTile, game_.hole); }

bool BoardSpeech::drawn(bool laid_anew, bool board_focused) {
    laid_ = laid_ || laid_anew;
    if (board_focused && covered()) place_owed_ = true;  // the place was read empty
    return laid_;
}

// The cell left loses its news once the focus has moved on from it.
BoardSpeech::Events BoardSpeech::moved(int cell, std::uint64_t count, bool board_focused) {
    Events out = sync_names();
    laid_ = false;  // the tiles drawn anew are this move's
    const int before = current_;
    const bool before_had_news = !news_.isEmpty();
    current_ = cell;
    news_ = QStringLiteral("Počet tahů: %1").arg(count);
    owed_ = true;
    if (!board_focused) return out;
    tell(out);
    if (before >= 0 && before != cell && before_had_news) out.push_back({Event::described, before, {}});
    return out;
}

// A move made while the board lacked the focus is told from settle(), so
// that it is what is heard last.
BoardSpeech::Events BoardSpeech::focus_in(bool with_window) {
    place_owed_ = covered();
    refocus_ = with_window;
    if (!owed_) current_ = -1;
    return {{Event::described, -1, {}}};
}

// Tiles laid anew, not by a move (a new game, a shuffle), drop the last
// move. A place that was read empty, as a shuffle that takes a while covered
// the board, is announced once the board shows. The focus that comes back
// with its window is told once more, after the window's activation: a
// screen reader passes over a focus in a window that it does not yet know to
// be active, and keeps to one it already has.
BoardSpeech::Events BoardSpeech::settle(bool board_focused) {
    Events out = sync_names();
    if (laid_) {
        laid_ = false;
        owed_ = false;
        current_ = -1;
        news_.clear();
    }
    const bool refocus = std::exchange(refocus_, false);
    if (!board_focused) return out;
    if (owed_) {
        tell(out);
    } else if (refocus) {
        out.push_back({Event::focused, -1, {}});
    } else if (current_ < 0 && place_owed_ && !covered()) {
        place_owed_ = false;
        out.push_back({Event::announced, -1, hole_place()});
    }
    return out;
}

// Each cell whose tile changed is told as renamed, so that a screen reader
// reading it again does not read a name it kept from before.
BoardSpeech::Events BoardSpeech::sync_names() {
    Events out;
    for (int cell = 0; cell < board::kTiles; ++cell) {
        QString name = cell_name(cell);
        if (name == told_names_[std::size_t(cell)]) continue;
        told_names_[std::size_t(cell)] = std::move(name);
        out.push_back({Event::renamed, cell, {}});
    }
    return out;
}

// The description is renewed before the focus moves, so that it is read fresh.
void BoardSpeech::tell(Events& out) {
    owed_ = false;
    if (current_ < 0) return;
    if (!news_.isEmpty()) out.push_back({Event::described, current_, {}});
    out.push_back({Event::focused, current_, {}});
}

}  // namespace shell
