#include "shell/platform/win32/controls.h"

#include <algorithm>
#include <vector>

#include "shell/platform/win32/form.h"
#include "shell/platform/win32/label_accessibility.h"

namespace {

// Single line, left and top aligned, "&" marking the next character as a
// keyboard hint, as a label shows it.
constexpr UINT text_format = DT_LEFT | DT_TOP | DT_SINGLELINE;

}  // namespace

PlatformLabel::PlatformLabel(Parent parent, LabelKind kind)
    : TObject(parent),
      memory_(CreateCompatibleDC(nullptr)),
      border_(kind == LabelKind::heading ? heading_border : 0),
      form_(parent) {
  const wchar_t* class_name = kind == LabelKind::heading ? L"TStaticText" : L"TLabel";
  report_errors_to(parent->error_report());
  SelectObject(memory_, GetStockObject(DEFAULT_GUI_FONT));
  register_class(class_name, GetSysColorBrush(COLOR_BTNFACE), nullptr);
  create(0, class_name, L"", WS_CHILD | WS_VISIBLE, RECT{}, parent->Handle());
  parent->add_control(this);
}

PlatformLabel::~PlatformLabel() {
  if (buffer_ != nullptr) {
    SelectObject(memory_, initial_bitmap_);
    DeleteObject(buffer_);
  }
  if (memory_ != nullptr) DeleteDC(memory_);
  if (font_ != nullptr) DeleteObject(font_);
}

void PlatformLabel::setBounds(int left, int top, int width, int height) {
  design_ = RECT{left, top, left + width, top + height};
  SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlatformLabel::setFont(FontDesign font) {
  font_design_ = std::move(font);
  apply_scale(Scale{});
}

void PlatformLabel::apply_scale(const Scale& scale) {
  const HFONT old = font_;
  font_ = make_font(font_design_, scale);
  SelectObject(memory_, shown_font());
  if (old != nullptr) DeleteObject(old);
  const RECT& d = design_;
  SetWindowPos(Handle(), nullptr, scale(d.left), scale(d.top), scale(d.right) - scale(d.left),
               scale(d.bottom) - scale(d.top), SWP_NOZORDER | SWP_NOACTIVATE);
  autosize();
  InvalidateRect(Handle(), nullptr, TRUE);
}

SIZE PlatformLabel::measure(const std::wstring& text) const {
  RECT bounds{};
  const std::wstring& measured = text.empty() ? std::wstring(L" ") : text;
  DrawTextW(memory_, measured.c_str(), static_cast<int>(measured.size()), &bounds, text_format | DT_CALCRECT);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// DrawText hides a "&", which marks the next character as a keyboard hint;
// a text without one it measures as GetTextExtentExPoint does, which gives the
// widths of all the text's heads at once.
std::pair<SIZE, LONG> PlatformLabel::measure_with_head(const std::wstring& text, std::size_t head) const {
  if (text.empty() || text.find(L'&') != std::wstring::npos)
    return {measure(text), head == 0 ? 0 : measure(text.substr(0, head)).cx};
  std::vector<INT> widths(text.size());  // of the first 1, 2, ... characters
  SIZE size{};
  GetTextExtentExPointW(memory_, text.c_str(), static_cast<int>(text.size()), 0, nullptr, widths.data(), &size);
  return {size, head == 0 ? 0 : widths[head - 1]};
}

SIZE PlatformLabel::with_allowance(SIZE text) const {
  const SIZE extra = allowance();
  return SIZE{text.cx + extra.cx, text.cy + extra.cy};
}

SIZE PlatformLabel::fitted() const { return with_allowance(measure(caption_)); }

void PlatformLabel::resize(SIZE size, UINT flags) {
  size_ = size;
  SetWindowPos(Handle(), nullptr, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

void PlatformLabel::autosize() { resize(fitted()); }

void PlatformLabel::show_text(const Text& caption, TextChange change) {
  // The head both texts begin with looks the same; the rest, up to the
  // wider of the two, is repainted. Where the label shrinks, the form
  // beneath it is repainted.
  const std::size_t common = change.head;
  const LONG old_width = size_.cx;
  caption_ = caption;
  const auto [text, head] = measure_with_head(caption_, common);
  const LONG unchanged = common == 0 ? 0 : head + allowance().cx / 2;
  keep_system_text(Handle(), caption_);
  form_->shown_text_changed();
  // Most ticks change a digit of the same width: the window keeps its size,
  // and a move of it to the same size would cost a trip to the window system.
  if (const SIZE size = with_allowance(text); size.cx != size_.cx || size.cy != size_.cy) {
    const SIZE old_size = size_;
    // The label repaints its changed part below, and the form what the
    // label no longer covers: the system would repaint more, and copy the
    // old pixels first.
    resize(size, SWP_NOREDRAW | SWP_NOCOPYBITS);
    if (size.cx < old_size.cx || size.cy < old_size.cy) {
      RECT old_place{0, 0, old_size.cx, old_size.cy};  // the corner stays
      MapWindowPoints(Handle(), GetParent(Handle()), reinterpret_cast<POINT*>(&old_place), 2);
      InvalidateRect(GetParent(Handle()), &old_place, TRUE);  // the form clips its children
    }
  }
  const RECT changed{unchanged, 0, std::max(old_width, size_.cx), size_.cy};
  InvalidateRect(Handle(), &changed, FALSE);
}

std::size_t PlatformLabel::copy_caption(wchar_t* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return 0;
  const std::size_t copied = caption_.copy(buffer, size - 1);
  buffer[copied] = L'\0';
  return copied;
}

bool PlatformLabel::fit_buffer(HDC window_dc) {
  RECT client;
  GetClientRect(Handle(), &client);
  if (client.right <= buffer_size_.cx && client.bottom <= buffer_size_.cy) return buffer_ != nullptr;
  const SIZE size{std::max(client.right, buffer_size_.cx), std::max(client.bottom, buffer_size_.cy)};
  const HBITMAP buffer = CreateCompatibleBitmap(window_dc, size.cx, size.cy);
  if (buffer == nullptr) return false;
  const HGDIOBJ old = SelectObject(memory_, buffer);
  if (buffer_ != nullptr) {
    DeleteObject(old);
  } else {
    initial_bitmap_ = old;
  }
  buffer_ = buffer;
  buffer_size_ = size;
  return true;
}

HGDIOBJ PlatformLabel::shown_font() const { return font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT); }

void PlatformLabel::draw(HDC dc, const RECT& area) const {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, color_.value_or(GetSysColor(COLOR_WINDOWTEXT)));
  SetBkMode(dc, TRANSPARENT);
  const SIZE extra = allowance();
  RECT text{extra.cx / 2, extra.cy / 2, size_.cx, size_.cy};
  DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text, text_format | DT_NOCLIP);
}

void PlatformLabel::print(HDC dc) const {
  RECT client;
  GetClientRect(Handle(), &client);
  const HGDIOBJ old = SelectObject(dc, shown_font());
  draw(dc, client);
  SelectObject(dc, old);
}

void PlatformLabel::paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Handle(), &paint);
  const RECT& area = paint.rcPaint;
  if (!IsRectEmpty(&area)) {
    if (fit_buffer(dc)) {
      // Only the glyphs that reach the painted area are drawn.
      IntersectClipRect(memory_, area.left, area.top, area.right, area.bottom);
      draw(memory_, area);
      SelectClipRgn(memory_, nullptr);
      BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_, area.left, area.top,
             SRCCOPY);
    } else {
      // No bitmap to spare: straight onto the window.
      const HGDIOBJ old = SelectObject(dc, shown_font());
      draw(dc, area);
      SelectObject(dc, old);
    }
  }
  EndPaint(Handle(), &paint);
}

LRESULT PlatformLabel::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the text, without flicker
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks go to the form, as on a label without a window
    // No border, so nothing outside the client area: the system's default
    // would still look up its non-client metrics, fonts included, at each
    // resize.
    case WM_NCCALCSIZE:
      return 0;  // the client area is the whole window
    case WM_NCPAINT:
      return 0;
    // The label answers the text messages from its own copy, which it
    // measures and draws; setCaption hands the system its copy too.
    case WM_SETTEXT:
      text_given(lparam != 0 ? reinterpret_cast<const wchar_t*>(lparam) : L"");
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(caption_.size());
    case WM_GETTEXT:
      return static_cast<LRESULT>(copy_caption(reinterpret_cast<wchar_t*>(lparam), wparam));
    case WM_GETOBJECT:
      if (const LRESULT object = static_text_object(Handle(), wparam, lparam); object != 0) return object;
      return Win32Window::on_message(message, wparam, lparam);
    case WM_PRINTCLIENT:
      print(reinterpret_cast<HDC>(wparam));
      return 0;
    default:
      return Win32Window::on_message(message, wparam, lparam);
  }
}
