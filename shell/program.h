// The program from its start to its end, once the platform is up.
#pragma once

#include <functional>

#include "shell/platform/system.h"

class TApplication;

// Creates the main window, shows it as `show_mode` asks and runs the event
// loop, on the clock, timers and error boxes of `system`. Returns the exit
// code: 0 after a normal close, 1 when the main window cannot be created (the
// error is shown in a box captioned "Anwendungsfehler" first). `prepare`
// binds what the platform's entry wants of the application before the main
// window is made.
int run_program(int show_mode, System system = System::real(), const std::function<void(TApplication&)>& prepare = {});
