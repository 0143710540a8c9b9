#include "shell/platform/win32/preview.h"

#include <dwmapi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

SIZE fit_into(SIZE size, SIZE room) {
  if (size.cx <= room.cx && size.cy <= room.cy) return size;
  // The smaller of the two ratios room / size decides; compared crosswise
  // in 64 bits so no ratio is rounded.
  const bool width_decides = std::int64_t{room.cx} * size.cy <= std::int64_t{room.cy} * size.cx;
  if (width_decides)
    return SIZE{room.cx, std::max<LONG>(1, static_cast<LONG>(std::int64_t{size.cy} * room.cx / size.cx))};
  return SIZE{std::max<LONG>(1, static_cast<LONG>(std::int64_t{size.cx} * room.cy / size.cy)), room.cy};
}

namespace {

// A 32-bit top-down DIB section of `size` selected into a new memory
// context; nullptr when the system gives none.
struct Canvas {
  explicit Canvas(SIZE size) : size(size), dc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc != nullptr && bitmap != nullptr) initial = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    if (initial != nullptr) SelectObject(dc, initial);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ready() const { return initial != nullptr; }
  // Hands the bitmap over, opaque: GDI leaves the alpha bytes 0, which the
  // desktop window manager would take for transparent.
  HBITMAP release() {
    GdiFlush();
    auto* pixel = static_cast<std::uint32_t*>(bits);
    for (LONG i = 0; i < size.cx * size.cy; ++i) pixel[i] |= 0xFF000000u;
    SelectObject(dc, initial);
    initial = nullptr;
    return std::exchange(bitmap, nullptr);
  }

  SIZE size;
  HDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ initial = nullptr;
  void* bits = nullptr;
};

// Draws `form`'s client area on `dc` at its own size.
void draw_form(HWND form, HDC dc, const RECT& client) {
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetClassLongPtrW(form, GCLP_HBRBACKGROUND)));
  // The last child in the Z-order is beneath the others: drawn first.
  HWND child = GetWindow(form, GW_CHILD);
  HWND last = child != nullptr ? GetWindow(child, GW_HWNDLAST) : nullptr;
  for (HWND control = last; control != nullptr; control = GetWindow(control, GW_HWNDPREV)) {
    if ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
    SetViewportOrgEx(dc, place.left, place.top, nullptr);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    RestoreDC(dc, saved);
  }
}

}  // namespace

HBITMAP form_picture(HWND form, SIZE room) {
  RECT client;
  if (!GetClientRect(form, &client) || client.right <= 0 || client.bottom <= 0 || room.cx <= 0 || room.cy <= 0)
    return nullptr;
  const SIZE own{client.right, client.bottom};
  const SIZE size = fit_into(own, room);
  Canvas full(own);
  if (!full.ready()) return nullptr;
  draw_form(form, full.dc, client);
  if (size.cx == own.cx && size.cy == own.cy) return full.release();
  Canvas scaled(size);
  if (!scaled.ready()) return nullptr;
  SetStretchBltMode(scaled.dc, HALFTONE);
  SetBrushOrgEx(scaled.dc, 0, 0, nullptr);
  StretchBlt(scaled.dc, 0, 0, size.cx, size.cy, full.dc, 0, 0, own.cx, own.cy, SRCCOPY);
  return scaled.release();
}

void IconicPreviews::attach(HWND entry) {
  entry_ = entry;
  const BOOL on = TRUE;
  DwmSetWindowAttribute(entry, DWMWA_FORCE_ICONIC_REPRESENTATION, &on, sizeof on);
  DwmSetWindowAttribute(entry, DWMWA_HAS_ICONIC_BITMAP, &on, sizeof on);
}

void IconicPreviews::send_thumbnail(HWND form, LPARAM largest) {
  const SIZE room{HIWORD(largest), LOWORD(largest)};
  if (const HBITMAP picture = form_picture(form, room); picture != nullptr) {
    DwmSetIconicThumbnail(entry_, picture, 0);
    DeleteObject(picture);  // the system keeps a copy
    handed_over_ = true;
  }
}

void IconicPreviews::send_live_preview(HWND form) {
  if (const HBITMAP picture = form_picture(form, SIZE{LONG_MAX, LONG_MAX}); picture != nullptr) {
    DwmSetIconicLivePreviewBitmap(entry_, picture, nullptr, DWM_SIT_DISPLAYFRAME);
    DeleteObject(picture);
    handed_over_ = true;
  }
}

bool IconicPreviews::texts_changed() {
  if (!std::exchange(handed_over_, false)) return false;
  DwmInvalidateIconicBitmaps(entry_);
  return true;
}
