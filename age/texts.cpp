#include "age/texts.h"

#include <array>
#include <cstdint>

namespace kelvaron {
namespace {

// A number and its piece, or the singular piece when the number is exactly 1.
// Zero and negative numbers take the plural.
std::string counted(std::int32_t n, std::string_view one, std::string_view many) {
  if (n == 1) return std::string(one);
  return std::to_string(n).append(many);
}

// Months piece shared by the long and the short form: "0 months" is written
// only once a year has passed.
std::string months_piece(std::int32_t years, std::int32_t months, std::string_view zero, std::string_view one,
                         std::string_view many) {
  if (months == 0) return years > 0 ? std::string(zero) : std::string();
  if (months == 1) return std::string(one);
  if (months > 1) return std::to_string(months).append(many);
  return {};
}

std::string years_piece(std::int32_t years, std::string_view one, std::string_view many) {
  if (years == 1) return std::string(one);
  if (years > 1) return std::to_string(years).append(many);
  return {};
}

}  // namespace

DisplayTexts buildtexts(const AgeState& s, const TimeOfAge& t) {
  DisplayTexts texts;

  texts.yearstext = years_piece(s.years, "1 Jahr,  ", " Jahre,  ") +
                    months_piece(s.years, s.months, "0 Monate, ", "1 Monat, ", " Monate, ") +
                    counted(s.days, "1 Tag ", " Tage ");

  texts.clocktext = counted(t.hours, "1 Stunde, ", " Stunden, ") + counted(t.minutes, "1 Minute, ", " Minuten, ") +
                    counted(t.seconds, "1 Sekunde ", " Sekunden ");

  if (s.years == 0 && s.months < 5 && s.weeks > 0)
    texts.weekstext = "oder: " + counted(s.weeks, "1 Woche, ", " Wochen, ") + counted(s.weekdays, "1 Tag  ", " Tage");

  if (s.isbirthday != 0)
    texts.greetingtext =
        "Herzlichen Gl\xFC"
        "ckwunsch zum " +
        std::to_string(s.birthdaynumber) + ". Geburtstag!  ";

  texts.shorttext = years_piece(s.years, "1J ", "J ") + months_piece(s.years, s.months, "0M ", "1M ", "M ") +
                    std::to_string(s.days) + "T " + std::to_string(t.hours) + "h " + std::to_string(t.minutes) + "m ";

  // The seconds value, not the elapsed time, decides: readings whose split
  // comes out exactly zero (whole minutes before birth) show no warning.
  if (s.workdiff < 0) texts.yearstext = "Uhr stellen!";

  return texts;
}

std::string to_utf8(std::string_view windows1252) {
  // 0x80..0x9F; 0 marks the bytes the code page leaves undefined.
  static constexpr std::array<char16_t, 32> high_controls = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(windows1252.size());
  for (const char c : windows1252) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t code = byte;
    if (byte >= 0x80 && byte <= 0x9F) code = high_controls[byte - 0x80] != 0 ? high_controls[byte - 0x80] : 0xFFFD;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace kelvaron
