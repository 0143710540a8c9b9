// The base of the layer's objects, on the platform being built for, and the
// event handlers they call.
#pragma once

#include <functional>
#include <type_traits>

#ifdef _WIN32
#include "shell/platform/win32/object.h"
#else
#include "shell/platform/qt/object.h"
#endif

// What an event handler is given as sender; objects are destroyed through it.
static_assert(std::has_virtual_destructor_v<TObject>);

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
