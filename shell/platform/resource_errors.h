// The errors the window layer raises while a form applies its resource, the
// same on every platform. Messages are UTF-8.
#pragma once

#include <stdexcept>
#include <string>

// No system timer could be had.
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
