#include "shell/platform/errors.h"

std::string error_box_text(std::string_view message) {
  std::string text(message);
  // Unsigned, so UTF-8 bytes from 0x80 compare above '.': "ä" gains a stop, "!" (0x21) does not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void report_current_error(const ErrorReport& report) {
  if (!report) return;
  try {
    throw;
  } catch (const std::exception& error) {
    report(error);
  } catch (...) {
    report(std::runtime_error(unknown_error_message));
  }
}
