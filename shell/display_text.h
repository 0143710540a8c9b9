// The reckoning's display texts as the window layer shows them.
#pragma once

#include <string_view>

#include "shell/platform/text.h"

// `windows1252`: a display text, in the Windows-1252 code page.
Text display_text(std::string_view windows1252);
