// The window layers' texts as a failing GoogleTest case prints them: in
// quotes and in UTF-8, as a person reads them, not as the bytes of a QString
// or the escapes of a std::wstring. Included before any expectation on a
// text, in every suite of either layer.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#ifdef _WIN32
#include <windows.h>

namespace testing::internal {

// GoogleTest's own overload for std::wstring leaves no room for a PrintTo
// beside it, so its printer for the type is the one to give.
template <>
class UniversalPrinter<std::wstring> {
 public:
  static void Print(const std::wstring& text, std::ostream* out) {
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(
                         CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    *out << "L\"" << utf8 << '"';
  }
};

}  // namespace testing::internal
#else
#include <QString>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
#endif
