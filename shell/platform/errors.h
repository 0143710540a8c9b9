// The errors the window layer raises and how it reports them, the same on
// every platform. Messages are UTF-8.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// The texts of the layer's own messages.
inline constexpr char fatal_error_caption[] = "Anwendungsfehler";
inline constexpr char no_timer_message[] = "Nicht genügend Timer verfügbar";
inline constexpr char no_window_message[] = "Fenster kann nicht erstellt werden";
// For an error that carries no message (anything not a std::exception).
inline constexpr char unknown_error_message[] = "Unbekannter Fehler";

// No system timer or window could be had.
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Applying a stored property of the form resource failed.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Applies one stored binding of a form resource; an error it raises becomes
// an EReadError naming `component`.`property` ("Fehler beim Lesen von
// Timer1.OnTimer: ...").
template <class Apply>
void apply_stored(const char* component, const char* property, Apply apply) {
  try {
    apply();
  } catch (const std::exception& error) {
    throw EReadError(std::string("Fehler beim Lesen von ") + component + "." + property + ": " + error.what());
  }
}

// The text of an error box for `message`: a full stop is appended when the
// message's last character sorts after "." (in UTF-8 every byte of a
// character beyond ASCII does, as every UTF-16 unit of it would).
std::string error_box_text(std::string_view message);

// Where an error is reported; it must not throw.
using ErrorReport = std::function<void(const std::exception& error)>;

// Hands the error being handled to `report` (an empty one drops it); one
// that is no std::exception goes as unknown_error_message. Call only inside
// a catch block.
void report_current_error(const ErrorReport& report);

// Runs `action`; whatever it throws is reported and goes no further. The one
// place the layer stops an error: event handlers, the creation hook, the
// timer and the Win32 window procedure, whose caller is the system, all run
// through it.
template <class Action>
void catch_and_report(Action&& action, const ErrorReport& report) {
  try {
    action();
  } catch (...) {
    report_current_error(report);
  }
}
