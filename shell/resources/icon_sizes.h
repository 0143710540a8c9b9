// The program's icon at the sizes desktops ask for, made from its 32 × 32
// pixel art without blending a pixel: each pixel of an icon shows one pixel
// of the art, so the picture stays as crisp as it was drawn. The Windows
// build's icon generator (shell/win32/icon_from_xpm.py) makes the same
// pictures.
#pragma once

#include <QIcon>
#include <QImage>
#include <array>

// The sizes of the desktop's icon theme and of the window icon, in pixels.
inline constexpr std::array<int, 8> linux_icon_sizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Whether icon_at_size makes an icon of `size` pixels: 16 to 62 in steps of
// two, and the multiples of 32 up to 512.
bool is_icon_size(int size);

// `art` (32 × 32) at `size` × `size` pixels, in ARGB32. Precondition: is_icon_size(size).
// - A multiple of 32: every pixel of the art a square block.
// - 16: the art halved, each 2 × 2 block taking the colour that is rarest
//   in the art among its opaque pixels (the one-pixel details are the rare
//   colours, and a halving by majority would drop them); transparent only
//   where all four are.
// - Between 16 and 64: the 16 (below 32) or the art (above) stretched by
//   showing some of its pixels twice, spread evenly from the edges in and
//   mirrored about the middle, so that the picture's symmetry holds.
QImage icon_at_size(const QImage& art, int size);

// `art` at every size of linux_icon_sizes, for the window: task bars and
// switchers take the size nearest to theirs, and Qt's own scaling would blur.
QIcon icon_in_every_size(const QImage& art);
