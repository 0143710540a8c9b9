// Faces the window layer takes where a designed one is missing.
#pragma once

#include <vector>

#include "shell/platform/text.h"

// Platform. Where `face` is not installed, the first installed of
// `alternatives`, in order, is taken instead; failing that the system
// substitutes as usual. Call before the first window is made.
void substitute_font(const Text& face, const std::vector<Text>& alternatives);
