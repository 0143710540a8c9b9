/*
 * Turns Windows-1252 bytes into the window layer's Text by way of UTF-8.
 */
#include "shell/display_text.h"

#include "age/texts.h"

Text display_text(std::string_view windows1252) { return text_from_utf8(kelvaron::to_utf8(windows1252)); }
