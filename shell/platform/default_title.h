// The application title before anything sets one.
#pragma once

#include <string_view>

#include "shell/platform/text.h"

// The program file's name in `program_path` (UTF-8) without its folder
// (anything up to the last of `folder_separators`), cut at its first full
// stop, all characters but the first in lower case.
Text default_title(std::string_view program_path, std::string_view folder_separators);
