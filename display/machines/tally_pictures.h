// The five transport pictures of the System Details rows, drawn at 24 x 24: fast reverse,
// reverse play, stop, play and fast forward (indices 1 to 5; index 0 is empty).
#pragma once
#include <QPixmap>
#include <array>

namespace machines {

std::array<QPixmap, 6> MakeTallyPictures();

} // namespace machines
