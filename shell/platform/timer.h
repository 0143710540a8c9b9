// The window layer's timer, on the platform being built for, checked against
// what the program uses of it.
#pragma once

#include <concepts>

#ifdef _WIN32
#include "shell/platform/win32/timer.h"
#else
#include "shell/platform/qt/timer.h"
#endif

template <class T>
concept Timer = std::derived_from<T, TObject> && std::constructible_from<T, TObject*> &&
    requires(T& timer, const T& shown, TNotifyEvent handler, bool enabled) {
  // Binding a handler starts the timer (enabled by default); throws
  // EOutOfResources when the system has no timer to give.
  { timer.setOnTimer(handler) } -> std::same_as<void>;
  { timer.setEnabled(enabled) } -> std::same_as<void>;
  { shown.enabled() } -> std::same_as<bool>;
  { shown.interval() } -> std::same_as<int>;  // milliseconds, 1000
  // The wall clock as read at the current expiry, which the next
  // one is scheduled from.
  { shown.reading() } -> std::same_as<WallTime>;
};
static_assert(Timer<TTimer>);
