/*
 * Words error messages and passes caught exceptions to a report function.
 */
#include "shell/platform/errors.h"

#include "shell/platform/application.h"

std::string error_box_text(std::string_view message) {
  std::string text(message);
  // Unsigned, so UTF-8 bytes from 0x80 compare above '.': "ä" gains a stop, "!" (0x21) does not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void report_to_application(const std::exception& error) {
  if (Application != nullptr) Application->HandleException(error);
}

void report_current_error(const ErrorReport& report) {
  try {
    throw;
  } catch (const std::exception& error) {
    report(error);
  } catch (...) {
    report(std::runtime_error(unknown_error_message));
  }
}
