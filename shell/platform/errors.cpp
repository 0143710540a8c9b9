#include "shell/platform/errors.h"

#include "shell/platform/application.h"

std::string error_box_text(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void report_current_error() {
  if (Application == nullptr) return;
  try {
    throw;
  } catch (const std::exception& error) {
    Application->HandleException(error);
  } catch (...) {
    Application->HandleException(std::runtime_error(unknown_error_message));
  }
}
