// The pictures the task-bar entry's previews are handed: the main window's
// client area as it is shown, also while the program is minimized, and at a
// smaller size asked, scaled with its aspect ratio.
#include "shell/platform/win32/preview.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/platform/application.h"
#include "shell/unit1.h"
#include "tests/shell/win32/client_pixels.h"
#include "tests/shell/win32/shown_main_window.h"

namespace {

struct Picture {
  LONG width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // top row first, 0xAARRGGBB
};

// The pixels of a 32-bit DIB section made top-down.
Picture pixels_of(HBITMAP bitmap) {
  DIBSECTION section{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof section, &section) != sizeof section) return {};
  Picture picture{section.dsBm.bmWidth, section.dsBm.bmHeight, {}};
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  const auto* first = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  picture.pixels.assign(first, first + picture.width * picture.height);
  return picture;
}

// The main window's client area as it is shown on the screen, the labels'
// included; alpha 255, as the previews hand it over.
Picture screenshot(HWND form) {
  RECT client;
  GetClientRect(form, &client);
  Picture picture{client.right, client.bottom, client_pixels(form)};
  for (std::uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
  return picture;
}

Picture picture_of(HWND form, SIZE room) {
  const HBITMAP bitmap = form_picture(form, room);
  Picture picture = pixels_of(bitmap);
  if (bitmap != nullptr) DeleteObject(bitmap);
  return picture;
}

TEST(FitInto, KeepsTheAspectRatioAndNeverEnlarges) {
  const struct {
    const char* name;
    SIZE size, room, fitted;
  } rows[] = {
      {"room to spare: its own size", {520, 204}, {800, 600}, {520, 204}},
      {"exactly its size", {520, 204}, {520, 204}, {520, 204}},
      {"the width decides", {520, 204}, {260, 200}, {260, 102}},
      {"the height decides", {520, 204}, {400, 102}, {260, 102}},
      {"both halve exactly", {520, 204}, {260, 102}, {260, 102}},
      {"rounded down", {520, 204}, {200, 200}, {200, 78}},
      {"a sliver keeps a pixel", {520, 2}, {10, 10}, {10, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SIZE fitted = fit_into(row.size, row.room);
    EXPECT_EQ(fitted.cx, row.fitted.cx);
    EXPECT_EQ(fitted.cy, row.fitted.cy);
  }
}

class Previews : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    Form1->show(SW_SHOWNORMAL);
    SetForegroundWindow(form);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
};

TEST_F(Previews, AtItsOwnSizeThePictureIsTheWindowAsShownAlsoWhileMinimized) {
  const Picture shown = screenshot(form);
  ASSERT_FALSE(shown.pixels.empty());
  const Picture shot = picture_of(form, SIZE{4096, 4096});
  EXPECT_EQ(shot.width, shown.width);
  EXPECT_EQ(shot.height, shown.height);
  EXPECT_TRUE(shot.pixels == shown.pixels) << "pixel for pixel";

  application->Minimize();
  ASSERT_FALSE(IsWindowVisible(form)) << "hidden with its minimized owner";
  const Picture hidden = picture_of(form, SIZE{4096, 4096});
  EXPECT_TRUE(hidden.pixels == shown.pixels) << "drawn from the labels while hidden";
}

TEST_F(Previews, AtASmallerSizeThePictureIsScaledIntoItWithItsAspectRatio) {
  RECT client;
  GetClientRect(form, &client);
  const Picture full = picture_of(form, SIZE{client.right, client.bottom});
  const Picture small = picture_of(form, SIZE{client.right / 2, client.bottom});
  ASSERT_EQ(small.width, client.right / 2);
  EXPECT_EQ(small.height, client.bottom * (client.right / 2) / client.right);
  // The background stays the background; the texts leave darker pixels in
  // the scaled picture as in the full one.
  EXPECT_EQ(small.pixels.front(), full.pixels.front()) << "the top-left corner is the form's background";
  const auto dark = [](const Picture& picture) {
    int count = 0;
    for (const std::uint32_t pixel : picture.pixels)
      count += (pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF) < 3 * 0x60;
    return count;
  };
  EXPECT_GT(dark(small), 0);
  for (const std::uint32_t pixel : small.pixels) ASSERT_EQ(pixel >> 24, 0xFFu) << "opaque";
}

TEST(IconicPreviews, RenewedOnceAfterEachPictureHandedOverAndNeverWithoutOne) {
  TApplication application;
  application.CreateForm(Form1);
  IconicPreviews previews;
  previews.attach(GetWindow(Form1->Handle(), GW_OWNER));
  EXPECT_FALSE(previews.texts_changed()) << "no preview asked for yet";
  previews.send_thumbnail(Form1->Handle(), MAKELPARAM(100, 200));
  EXPECT_TRUE(previews.texts_changed());
  EXPECT_FALSE(previews.texts_changed()) << "once, until the system asks again";
  previews.send_live_preview(Form1->Handle());
  EXPECT_TRUE(previews.texts_changed());
  EXPECT_FALSE(previews.texts_changed());
  Form1 = nullptr;
}

}  // namespace
