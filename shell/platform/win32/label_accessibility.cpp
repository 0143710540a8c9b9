#include "shell/platform/win32/label_accessibility.h"

#include <oleacc.h>

#include <optional>

namespace {

// MinGW's liboleacc.a gives IID_IAccessible as an import thunk, not the
// IID's value: spelled out here.
constexpr IID accessible_iid{0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// oleacc and the COM libraries under it are loaded at the first question of
// an assistive tool, not at each start.
struct Oleacc {
  decltype(&CreateStdAccessibleProxyW) create_proxy = nullptr;
  decltype(&LresultFromObject) answer = nullptr;
};

template <class Function>
Function function_of(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const Oleacc& oleacc() {
  static const Oleacc loaded = [] {
    Oleacc functions;
    if (const HMODULE library = LoadLibraryW(L"oleacc.dll"); library != nullptr) {
      functions.create_proxy = function_of<decltype(functions.create_proxy)>(library, "CreateStdAccessibleProxyW");
      functions.answer = function_of<decltype(functions.answer)>(library, "LresultFromObject");
    }
    return functions;
  }();
  return loaded;
}

HWND probed = nullptr;  // the label whose change the probe listens for
bool heard = false;

void CALLBACK on_name_change(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (window == probed && object == OBJID_WINDOW && child == CHILDID_SELF) heard = true;
}

// Sets the system's copy; true if DefWindowProc announced the change itself,
// as Windows' does (Wine 8's does not), heard by a hook on this thread's
// events while it runs.
bool set_and_listen(HWND label, const std::wstring& text) {
  probed = label;
  heard = false;
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, GetModuleHandleW(nullptr),
                                             on_name_change, GetCurrentProcessId(), GetCurrentThreadId(),
                                             WINEVENT_INCONTEXT);
  DefWindowProcW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (hook == nullptr) return false;
  UnhookWinEvent(hook);
  probed = nullptr;
  return heard;
}

}  // namespace

void keep_system_text(HWND label, const std::wstring& text) {
  // Found out at the first change, once for the process: a screen reader
  // hears of each change once, from the system or from here.
  static std::optional<bool> system_announces;
  if (!system_announces) {
    system_announces = set_and_listen(label, text);
  } else {
    DefWindowProcW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (!*system_announces) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_WINDOW, CHILDID_SELF);
}

LRESULT static_text_object(HWND label, WPARAM wparam, LPARAM lparam) {
  // The object id arrives in the low 32 bits, a negative one sign-extended or not.
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return 0;
  const Oleacc& library = oleacc();
  if (library.create_proxy == nullptr || library.answer == nullptr) return 0;
  IAccessible* object = nullptr;
  if (FAILED(library.create_proxy(label, L"Static", OBJID_CLIENT, accessible_iid, reinterpret_cast<void**>(&object))))
    return 0;
  const LRESULT answer = library.answer(accessible_iid, wparam, object);
  object->Release();
  return answer < 0 ? 0 : answer;  // a failure's HRESULT is no answer
}
