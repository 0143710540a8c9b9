// Win32's wide strings hold UTF-16.
#pragma once

#include <string>
#include <string_view>

using Text = std::wstring;

Text text_from_utf8(std::string_view utf8);
std::string utf8_from_text(const Text& text);
// Only A to Z are changed: the C run-time library's "C" locale.
Text lower_case(const Text& text);
