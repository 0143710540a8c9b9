// How a form's design values (pixels and points at 96 pixels per inch)
// become pixels on the screen.
#pragma once

#include <windows.h>

// Positions, sizes and font sizes are multiplied by numerator / denominator,
// rounded to the nearest; 1/1 at 96 pixels per inch.
struct Scale {
  int numerator = 1;
  int denominator = 1;

  int operator()(int design) const { return MulDiv(design, numerator, denominator); }
};

// The pixel height of a `points` font at 96 pixels per inch, as a negative
// height: the character height with the internal leading left out.
inline int pixel_height(int points) { return -MulDiv(points, 96, 72); }
