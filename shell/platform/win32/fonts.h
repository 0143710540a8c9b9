// The fonts of a form's layout, made at the screen's scale.
#pragma once

#include <windows.h>

#include <string>

#include "shell/platform/fonts.h"
#include "shell/platform/win32/scale.h"

// A font as the layout states it: its face and its size in points at 96
// pixels per inch.
struct FontDesign {
  std::wstring face;
  int points = 0;
};

// The font of `design` with its size scaled by `scale`; the caller deletes
// it. A face missing from the system is replaced as substitute_font says.
HFONT make_font(const FontDesign& design, const Scale& scale);
