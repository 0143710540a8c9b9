#include "shell/qt/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvaron::test {
namespace {

// The program's own choice of drawing never overrides the user's: Qt only
// asks whether the variable is set, so any value the user gave is kept.
TEST(DisplayTest, DrawingThroughTheConnectionLeavesTheUsersSettingAlone) {
  const struct {
    const char* name;
    std::optional<std::string> users;
    std::string expected;
  } rows[] = {
      {"unset: set", std::nullopt, "1"},
      {"set by the user", "0", "0"},
      {"set empty by the user", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.users)
      setenv("QT_XCB_NO_MITSHM", row.users->c_str(), 1);
    else
      unsetenv("QT_XCB_NO_MITSHM");
    prefer_drawing_through_the_connection();
    const char* value = std::getenv("QT_XCB_NO_MITSHM");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value, row.expected);
  }
  unsetenv("QT_XCB_NO_MITSHM");
}

// X11 first wherever an X server is named, Wayland after it when a compositor
// is named too; the user's platform as it is; nothing without any display.
TEST(DisplayTest, ChoosesX11FirstAndWaylandWhereNoXServerAnswers) {
  const struct {
    const char* name;
    const char* qt_platform;
    const char* display;
    const char* wayland_display;
    std::optional<std::string> platform;
  } rows[] = {
      {"X11 alone", nullptr, ":0", nullptr, "xcb"},
      {"X11 beside a Wayland compositor (XWayland, or a stale DISPLAY)", nullptr, ":0", "wayland-0", "xcb;wayland"},
      {"Wayland alone", nullptr, nullptr, "wayland-0", "wayland"},
      {"Wayland alone, DISPLAY set empty", nullptr, "", "wayland-0", "wayland"},
      {"the user's platform", "offscreen", ":0", "wayland-0", ""},
      {"no display at all", nullptr, nullptr, nullptr, std::nullopt},
      {"no display at all, both set empty", "", "", "", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<DisplayChoice> choice = choose_display(row.qt_platform, row.display, row.wayland_display);
    ASSERT_EQ(choice.has_value(), row.platform.has_value());
    if (choice) {
      EXPECT_EQ(choice->platform, *row.platform);
    }
  }
}

}  // namespace
}  // namespace kelvaron::test
