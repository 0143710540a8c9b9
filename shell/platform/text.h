// The window layer's text type, on the platform being built for: QString or
// std::wstring, UTF-16 either way.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "shell/platform/win32/text.h"
#else
#include "shell/platform/qt/text.h"
#endif

template <class T>
concept LayerText = std::regular<T> && requires(const T& text, std::string_view utf8) {
  { text_from_utf8(utf8) } -> std::same_as<T>;            // UTF-8 in, the layer's text out
  { utf8_from_text(text) } -> std::same_as<std::string>;  // and back
  { lower_case(text) } -> std::same_as<T>;                // every letter in lower case
  { text + text } -> std::convertible_to<T>;              // the one joined to the other
  { text.size() } -> std::convertible_to<long long>;      // in UTF-16 units
};
static_assert(LayerText<Text>);
