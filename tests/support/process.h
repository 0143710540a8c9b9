// Runs a built program as a process: input on stdin, both outputs captured,
// and its exit status. The same contract on both platforms:
//   struct Outcome { int exit_status; std::string out, err; };
//   class TemporaryFile;  // a file in the test's temporary folder
//   Outcome run_process(program, input, arguments = {}, environment = {});
// On Linux also class Conversation, a program talked with line by line.
#pragma once

#ifdef _WIN32
#include "tests/support/process_win32.h"
#else
#include "tests/support/process_posix.h"
#endif
