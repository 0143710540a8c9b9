// The window layer's text controls, on the platform being built for, checked
// against what the program and the entries use of them.
#pragma once

#include <concepts>

#ifdef _WIN32
#include "shell/platform/win32/controls.h"
#else
#include "shell/platform/qt/controls.h"
#endif

// A one-line text that takes the size of its text each time the text
// changes; its top-left corner stays put; never wraps.
template <class L>
concept Label = std::derived_from<L, TObject> && requires(L& label, const L& shown, const Text& text) {
  // Replaces the text and resizes to it; the text already shown changes
  // nothing, of another only what looks different is repainted.
  { label.setCaption(text) } -> std::same_as<void>;
  { shown.caption() } -> std::same_as<const Text&>;  // the text shown
  { label.autosize() } -> std::same_as<void>;        // takes the size of the text now shown
};
static_assert(Label<TLabel>);
// A heading: a label with a border allowance of two pixels on each side.
static_assert(std::derived_from<TStaticText, TLabel>);
