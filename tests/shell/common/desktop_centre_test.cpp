/*
 * Checks desktop_centre row by row: the window's offset is half the spare width and height, added
 * to the desktop's left and top edges.
 */
#include <gtest/gtest.h>

#include "shell/platform/centre.h"

namespace {

TEST(DesktopCentre, PutsTheWholeWindowAtTheCentreOfAllMonitors) {
  const struct {
    const char* name;
    Desktop desktop;
    int width, height;
    // With a left edge of -1280, (2560 - 526) / 2 = 1017 gives x = -263. A window larger than the
    // desktop would get a negative offset, so it stays at that edge.
    DesktopPlace place;
  } rows[] = {
      {"one screen", {0, 0, 1280, 1024}, 526, 229, {377, 397}},
      {"odd differences: halves rounded toward zero", {0, 0, 1281, 1025}, 526, 229, {377, 398}},
      {"a second screen left of the first", {-1280, 0, 2560, 1024}, 526, 229, {-263, 397}},
      {"a screen above the first", {0, -768, 1280, 1792}, 526, 229, {377, 13}},
      {"wider than the desktop: its left edge", {0, 0, 400, 1024}, 527, 229, {0, 397}},
      {"taller than the desktop, left screen: its top-left corner", {-300, -10, 300, 100}, 526, 229, {-300, -10}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const DesktopPlace place = desktop_centre(row.desktop, row.width, row.height);
    EXPECT_EQ(place.x, row.place.x);
    EXPECT_EQ(place.y, row.place.y);
  }
}

}  // namespace
