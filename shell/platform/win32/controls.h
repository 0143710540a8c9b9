// The Win32 label part: a child window of the form that paints its text
// itself.
//
// Implemented: measuring, resizing and repainting the changed part of a
// one-line text; a text wider than the window runs past the client edge and
// is clipped there; the background in the button-face colour, as the form's.
// WM_GETTEXT returns the text and the system keeps a copy of it, so screen
// readers, other programs and test drivers read what is shown; assistive
// tools see a static text (WM_GETOBJECT); WM_SETTEXT hands a text to the
// label as setCaption would.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "shell/platform/platform_parts.h"
#include "shell/platform/win32/fonts.h"
#include "shell/platform/win32/window.h"

class PlatformForm;

class PlatformLabel : public TObject, public Win32Window {
 public:
  using Parent = PlatformForm*;
  // A heading is of the window class "TStaticText", a text of "TLabel".
  PlatformLabel(Parent parent, LabelKind kind);
  ~PlatformLabel() override;

  // The layout's settings: design values at 96 pixels per inch. Without a
  // colour the text takes the system's window-text colour.
  void setBounds(int left, int top, int width, int height);
  void setFont(FontDesign font);
  void setColor(COLORREF color) { color_ = color; }

  const Text& shown_text() const { return caption_; }
  void show_text(const Text& text, TextChange change);

  // Takes the size of the current text; an empty text is measured as one blank.
  void autosize();

  // Places the control and makes its font for `scale`, from the design values.
  void apply_scale(const Scale& scale);

 protected:
  // A text the window system gave the label; the shared label decides what it changes.
  virtual void text_given(const Text& text) = 0;
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // Added to the text's size: room for the border.
  SIZE allowance() const { return {2 * border_, 2 * border_}; }
  SIZE measure(const std::wstring& text) const;
  // measure(text), and the width of the text's first `head` characters (0
  // for none), in one measuring wherever the text holds no "&".
  std::pair<SIZE, LONG> measure_with_head(const std::wstring& text, std::size_t head) const;
  // The size a text of size `text` asks for: with the allowance.
  SIZE with_allowance(SIZE text) const;
  // The size the current text asks for.
  SIZE fitted() const;
  void resize(SIZE size, UINT flags = 0);
  // WM_GETTEXT's copy: at most size - 1 characters and a terminating null.
  // Returns the characters copied.
  std::size_t copy_caption(wchar_t* buffer, std::size_t size) const;
  // The label's font, or the stock one until it has its own.
  HGDIOBJ shown_font() const;
  // Fills `area` and draws the text on `dc`, which holds the label's font.
  void draw(HDC dc, const RECT& area) const;
  void paint();
  // Draws the whole label on `dc` (WM_PRINTCLIENT), also while it is hidden.
  void print(HDC dc) const;

  // Makes the buffer at least the size of the client area; false if the
  // system has no bitmap to give.
  bool fit_buffer(HDC window_dc);

  std::wstring caption_;
  // Texts are measured, and drawn, on a memory device context of the
  // label's own that keeps the font selected. The window's would cost a trip
  // to the window system for its visible region at each measuring, and a
  // font selected into it for each paint (under Wine, a look-up of the X
  // resources each time). Drawn into a buffer bitmap there, the changed part
  // is copied to the window.
  HDC memory_;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ initial_bitmap_ = nullptr;  // the memory context's own, selected back before the buffer is deleted
  SIZE buffer_size_{};
  FontDesign font_design_;
  HFONT font_ = nullptr;
  std::optional<COLORREF> color_;
  RECT design_{};
  SIZE size_{};
  int border_;
  PlatformForm* form_;  // the parent
};

static_assert(LabelPlatform<PlatformLabel>);
