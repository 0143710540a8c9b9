// Text controls that size themselves to their text: child windows of the
// form that answer WM_GETTEXT with their text and leave the system a copy of
// it, so screen readers, other programs and test drivers read what is
// shown, and that assistive tools see as static texts (WM_GETOBJECT);
// WM_SETTEXT sets the text as setCaption does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "shell/platform/object.h"
#include "shell/platform/text.h"
#include "shell/platform/win32/fonts.h"
#include "shell/platform/win32/window.h"

class TForm;

// A one-line text that takes the size of its text each time the text
// changes; its top-left corner stays put. Never wraps: a text wider than the
// window runs past the client edge and is clipped there. Paints its
// background in the button-face colour, as the form does.
class TLabel : public TObject, public Win32Window {
 public:
  explicit TLabel(TForm* parent);
  ~TLabel() override;

  // The layout's settings: design values at 96 pixels per inch. Without a
  // colour the text takes the system's window-text colour.
  void setBounds(int left, int top, int width, int height);
  void setFont(FontDesign font);
  void setColor(COLORREF color) { color_ = color; }

  // Replaces the text and resizes to it. Giving the text already shown does
  // nothing, so an unchanged label is neither resized nor repainted; of a
  // changed one only the part that looks different is repainted.
  void setCaption(const Text& caption);
  const Text& caption() const { return caption_; }

  // Takes the size of the current text; an empty text is measured as one blank.
  void autosize();

  // Places the control and makes its font for `scale`, from the design values.
  void apply_scale(const Scale& scale);

 protected:
  TLabel(TForm* parent, const wchar_t* class_name);
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Added to the text's size: room for a border.
  virtual SIZE allowance() const { return {0, 0}; }

 private:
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
};

// A heading: sizes itself to its caption plus a border allowance of two
// pixels on each side.
class TStaticText : public TLabel {
 public:
  explicit TStaticText(TForm* parent);

 protected:
  SIZE allowance() const override { return {4, 4}; }
};
