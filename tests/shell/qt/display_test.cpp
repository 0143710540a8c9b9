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

}  // namespace
}  // namespace kelvaron::test
