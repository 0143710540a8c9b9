// The window layer's application object, on the platform being built for.
#pragma once

#ifdef _WIN32
#include "shell/platform/win32/application.h"
#else
#include "shell/platform/qt/application.h"
#endif
