// The pixels of a window's client area as they are shown on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The pixels of the main window's client area as they are shown, the
// labels' included.
inline std::vector<std::uint32_t> client_pixels(HWND form) {
  RECT client;
  GetClientRect(form, &client);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(memory, picture);
  const HDC shown = GetDCEx(form, nullptr, DCX_CACHE);  // not clipped to leave the labels out
  BitBlt(memory, 0, 0, client.right, client.bottom, shown, 0, 0, SRCCOPY);
  ReleaseDC(form, shown);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + client.right * client.bottom);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  return pixels;
}
