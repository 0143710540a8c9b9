// The main window on Qt's offscreen platform, with the clock, alarms and
// error boxes handed in: the shared fixture, for what only Qt's layer has.
#pragma once

#include "tests/shell/common/unit1_fixture.h"
#include "tests/shell/qt/show_exposed.h"

namespace kelvaron::test {

class WindowTest : public MainWindowFixture {};

}  // namespace kelvaron::test
