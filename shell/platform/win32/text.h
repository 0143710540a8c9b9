// Win32's wide strings hold UTF-16; the display texts are Windows-1252 and
// the layer's error messages UTF-8.
#pragma once

#include <string>
#include <string_view>

std::wstring display_string(std::string_view windows1252);
std::wstring wide_from_utf8(std::string_view utf8);
