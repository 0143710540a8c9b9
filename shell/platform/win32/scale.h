// How a form's design values (pixels and points at 96 pixels per inch)
// become pixels on the screen, and the fonts of the layout.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Positions, sizes and font sizes are multiplied by numerator / denominator,
// rounded to the nearest; 1/1 at 96 pixels per inch.
struct Scale {
  int numerator = 1;
  int denominator = 1;

  int operator()(int design) const { return MulDiv(design, numerator, denominator); }
};

// A font as the layout states it: its face and its size in points at 96
// pixels per inch.
struct FontDesign {
  std::wstring face;
  int points = 0;
};

// The font of `design` with its size scaled by `scale`; the caller deletes
// it. A face missing from the system is replaced by the first installed
// alternative given to substitute_font; failing that the system substitutes.
HFONT make_font(const FontDesign& design, const Scale& scale);

// Alternatives, in order of preference, for a face that may be missing.
void substitute_font(const std::wstring& face, std::vector<std::wstring> alternatives);

// The pixel height of a `points` font at 96 pixels per inch, as a negative
// height: the character height with the internal leading left out.
inline int pixel_height(int points) { return -MulDiv(points, 96, 72); }
