// The layer's base object with its event handlers, and the errors it raises.
#pragma once

#include "shell/platform/errors.h"
#include "shell/platform/object.h"
