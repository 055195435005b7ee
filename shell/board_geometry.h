// Where the board's tiles stand in the main window's client area, in twips
// as the layout gives them (ui::px and ui::rect turn them into pixels). The
// rules in board/ know slots only; this is the board view's.
#pragma once

namespace shell::ui {

inline constexpr int kBoardOrigin = 100;  // left and top of slot 1
inline constexpr int kTilePitch = 1800;   // a tile's side, and the distance between slots
// The picture lies one twip in from each tile's frame, right and down, as
// the frames' pictures were always laid.
inline constexpr int kPictureInset = 1;

struct TwipPoint {
    int left = 0;
    int top = 0;
    friend bool operator==(TwipPoint, TwipPoint) = default;
};

// The top left corner of slot s (1 <= s <= 16); each coordinate is 100,
// 1900, 3700 or 5500.
constexpr TwipPoint home(int slot) {
    return {kBoardOrigin + kTilePitch * ((slot - 1) % 4), kBoardOrigin + kTilePitch * ((slot - 1) / 4)};
}

// Where the picture stands against the frame of tile k (1 <= k <= 16): the
// picture covers the whole 7200-twip area and the frame shows the square
// that is tile k's when the picture is whole.
constexpr TwipPoint picture_offset(int tile) {
    return {kPictureInset - kTilePitch * ((tile - 1) % 4), kPictureInset - kTilePitch * ((tile - 1) / 4)};
}

}  // namespace shell::ui
