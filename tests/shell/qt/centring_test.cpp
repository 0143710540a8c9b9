/*
 * Checks where a newly shown window's client area goes and when the program stops moving it. The
 * first test compares the corner centred_client_position returns for various desktops, frames and
 * pixel ratios. The others drive a CentringWait directly: a look reports the frame, if known, and
 * the client position, and the step that comes back says where to place the window, if anywhere,
 * and whether the wait is over. A wait remembers earlier looks, so their order matters and each
 * scenario starts a fresh one.
 */
#include "shell/platform/qt/centring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// openbox's frame: a 1 pixel border, 20 pixels of title bar above.
const QMargins openbox_frame(1, 20, 1, 1);
// Inside openbox_frame this makes 522 by 225 pixels, the size behind most positions expected
// below.
const QSize client(520, 204);

// The framed window is centred, then the left and top margins are added to reach the client
// corner: (1280 - 522) / 2 + 1 = 380 and, halved down, (1024 - 225) / 2 + 20 = 419. At ratio 2 the
// desktop and client are doubled but the frame is not, being in device pixels already: (1024 -
// 450) / 2 + 40 = 327, which divides back to 163.5 and rounds to 164.
TEST(CentredClientPosition, PutsTheFramedWindowAtTheCentreOfTheDesktop) {
  const struct {
    const char* name;
    QRect desktop;
    QMargins frame;
    qreal ratio;
    QPoint client_at;
  } rows[] = {
      {"96 dpi, frame included, halves rounded down", {0, 0, 1280, 1024}, openbox_frame, 1, {380, 419}},
      {"96 dpi, no frame known yet", {0, 0, 1280, 1024}, {}, 1, {380, 410}},
      {"192 dpi: reckoned in device pixels", {0, 0, 640, 512}, {2, 40, 2, 2}, 2, {60, 164}},
      {"two screens side by side: the centre of both", {0, 0, 2560, 1024}, openbox_frame, 1, {1020, 419}},
      {"a second screen left of the first", {-1280, 0, 2560, 1024}, openbox_frame, 1, {-260, 419}},
      {"screens of different heights", {0, 0, 3200, 1200}, openbox_frame, 1, {1340, 507}},
      {"a desktop smaller than the window: its top-left corner", {0, 0, 400, 150}, openbox_frame, 1, {1, 20}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(centred_client_position(row.desktop, client, row.frame, row.ratio), row.client_at);
  }
}

// What the wait decides, look by look, while a window manager frames and
// places a newly shown window. The centre by the client area alone is
// (380, 410); with openbox's frame it is (380, 419).
TEST(CentringWait, PlacesByTheFrameAndLetsGoOnceTheWindowIsTheirs) {
  using Look = CentringWait::Look;
  // An empty place_at means the window is left where it is, unlike a placement at (0, 0).
  struct Expected {
    std::optional<QPoint> place_at;
    bool done;
  };
  struct Row {
    Look look;
    Expected step;
  };
  const QPoint by_client(380, 410), centre(380, 419), elsewhere(10, 10);
  // Some positions are a requested client corner shifted by the frame: (380, 410) + (1, 20) =
  // (381, 430), and (380, 419) + (1, 20) = (381, 439). A top margin of 30 makes the framed height
  // 235, so the centre moves to 394 + 30 = 424.
  const struct {
    const char* name;
    std::vector<Row> looks;
  } scenarios[] = {
      {"framed, then placed by the frame, then settled",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, {381, 430}}, {centre, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, true}}}},
      {"moved by the person once at the centre: left where they put it",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, elsewhere}, {std::nullopt, true}}}},
      {"moved by the person before it got to the centre: left where they put it",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, {381, 430}}, {centre, false}},
        {{openbox_frame, elsewhere}, {std::nullopt, true}}}},
      {"moved by the person before the frame was first seen: left where they put it",
       {{{std::nullopt, {0, 0}}, {by_client, false}}, {{openbox_frame, elsewhere}, {std::nullopt, true}}}},
      {"the manager still at an earlier placement: placed again, not taken for a move",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, {381, 430}}, {centre, false}},
        {{openbox_frame, {381, 430}}, {centre, false}},
        {{openbox_frame, by_client}, {centre, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, true}}}},
      {"the frame's corner put where the client area was to go: placed again, not taken for a move",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, {381, 430}}, {centre, false}},
        {{openbox_frame, {381, 439}}, {centre, false}},
        {{openbox_frame, centre}, {std::nullopt, false}}}},
      {"a frame that changes after the window was seen at the centre: placed at the new centre",
       {{{std::nullopt, {0, 0}}, {by_client, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{QMargins(1, 30, 1, 1), centre}, {QPoint(380, 424), false}},
        {{QMargins(1, 30, 1, 1), {380, 424}}, {std::nullopt, false}}}},
      {"framed before our first placement (shown minimized first), the manager's own placement lands after ours: "
       "placed again",
       {{{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, {700, 500}}, {centre, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, false}},
        {{openbox_frame, centre}, {std::nullopt, true}}}},
      {"a manager that keeps the window elsewhere: given up after five placements",
       {{{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, elsewhere}, {centre, false}},
        {{openbox_frame, elsewhere}, {std::nullopt, true}}}},
  };
  // Desktop and ratio stay fixed, so only the frame can move the centre.
  const auto centre_for = [](const QMargins& frame) {
    return centred_client_position({0, 0, 1280, 1024}, client, frame, 1);
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    CentringWait wait(centre_for, 1);
    int number = 0;
    // A scenario may stop before done turns true; only the looks it lists are checked.
    for (const Row& row : scenario.looks) {
      SCOPED_TRACE(testing::Message() << "look " << ++number);
      const CentringWait::Step step = wait.look(row.look);
      EXPECT_EQ(step.place_at, row.step.place_at);
      EXPECT_EQ(step.done, row.step.done);
    }
  }
}

// A manager that never announces a frame: the window keeps its placement by
// the client area, and the wait ends instead of placing it again and again.
TEST(CentringWait, EndsWhenNoFrameIsAnnounced) {
  CentringWait wait(
      [](const QMargins& frame) {
        return centred_client_position({0, 0, 1280, 1024}, client, frame, 1);
      },
      1);
  EXPECT_EQ(wait.look({std::nullopt, {0, 0}}).place_at, QPoint(380, 410));
  // The first look is made above, so this loop covers the second up to number looks_without_frame,
  // and the one after it must end the wait. With a limit of 3, looks 2 and 3 would still wait and
  // look 4 would be done.
  for (int look = 1; look < CentringWait::looks_without_frame; ++look) {
    const CentringWait::Step step = wait.look({std::nullopt, {0, 0}});
    ASSERT_FALSE(step.done) << "look " << look;
    EXPECT_EQ(step.place_at, std::nullopt) << "placed again at look " << look;
  }
  EXPECT_TRUE(wait.look({std::nullopt, {0, 0}}).done);
}

}  // namespace
