/*
 * Makes GDI fonts from a layout's design, putting an installed alternative in place of a missing
 * face. make_font asks face_to_use, which consults the table that substitute_font fills and keeps
 * its answer for the rest of the run. Substitutes must therefore be registered before the first
 * font of that face is made; later ones change nothing for it.
 */
#include "shell/platform/win32/fonts.h"

#include <map>

namespace {

std::map<std::wstring, std::vector<std::wstring>>& substitutes() {
  static std::map<std::wstring, std::vector<std::wstring>> table;
  return table;
}

int CALLBACK found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) {
  *reinterpret_cast<bool*>(seen) = true;
  return 0;
}

bool installed(const std::wstring& face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // The zeroed last element stays as the terminator, so a longer name is cut.
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool seen = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, found, reinterpret_cast<LPARAM>(&seen), 0);
  ReleaseDC(nullptr, screen);
  return seen;
}

// Looked up once per face: the fonts installed do not change under a
// running program often enough to ask the system on every rescale.
const std::wstring& face_to_use(const std::wstring& face) {
  static std::map<std::wstring, std::wstring> chosen;
  const auto known = chosen.find(face);
  if (known != chosen.end()) return known->second;
  std::wstring use = face;
  const auto alternatives = substitutes().find(face);
  // With no alternative installed the face itself is kept, and GDI picks a near match.
  if (alternatives != substitutes().end() && !installed(face)) {
    for (const std::wstring& alternative : alternatives->second) {
      if (installed(alternative)) {
        use = alternative;
        break;
      }
    }
  }
  return chosen.emplace(face, use).first->second;
}

}  // namespace

HFONT make_font(const FontDesign& design, const Scale& scale) {
  const std::wstring& face = face_to_use(design.face);
  // Points are scaled first: 12 at 16/13 become 15, then a height of -20.
  return CreateFontW(pixel_height(scale(design.points)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

void substitute_font(const Text& face, const std::vector<Text>& alternatives) { substitutes()[face] = alternatives; }
