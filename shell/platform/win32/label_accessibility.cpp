#include "shell/platform/win32/label_accessibility.h"

#include <oleacc.h>

#include <optional>

namespace {

// MinGW's liboleacc.a gives IID_IAccessible as an import thunk, not the
// IID's value: spelled out here.
constexpr IID accessible_iid{0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// oleacc and the COM libraries under it are loaded at the first question of
// an assistive tool, not at each start; from the system's folder only, never
// a file of the same name beside the program.
struct Libraries {
  decltype(&CoInitializeEx) initialize = nullptr;
  decltype(&CreateStdAccessibleObject) standard_object = nullptr;
  decltype(&LresultFromObject) answer = nullptr;
  decltype(&SysAllocStringLen) new_string = nullptr;
};

template <class Function>
Function function_of(const wchar_t* library, const char* name) {
  const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module == nullptr ? nullptr
                           : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Libraries* libraries() {
  static const Libraries loaded = [] {
    Libraries functions{function_of<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx"),
                        function_of<decltype(&CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject"),
                        function_of<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject"),
                        function_of<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen")};
    // The answers are marshalled to the asking process through this
    // thread's apartment; its message loop serves their calls.
    if (functions.initialize != nullptr) functions.initialize(nullptr, COINIT_APARTMENTTHREADED);
    return functions;
  }();
  const bool complete = loaded.initialize != nullptr && loaded.standard_object != nullptr && loaded.answer != nullptr &&
                        loaded.new_string != nullptr;
  return complete ? &loaded : nullptr;
}

bool is_self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A label as a static text: the system's standard object for the window's
// client area (its place, parent, navigation), with the role, state and
// name a "Static" control has. Only IUnknown, IDispatch, IAccessible and
// IOleWindow (its window, for WindowFromAccessibleObject) are answered: the
// standard object's other interfaces would answer for that object.
class StaticText final : public IAccessible, public IOleWindow {
 public:
  StaticText(HWND label, IAccessible* standard, const Libraries& libraries)
      : label_(label), standard_(standard), libraries_(libraries) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == accessible_iid) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    if (iid == IID_IOleWindow) {
      *object = static_cast<IOleWindow*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch: no type information, as the system's own objects for controls.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: what a static text is.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!is_self(child)) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_STATICTEXT;
    return S_OK;
  }
  // Read-only and never focusable; an empty label is left out of what is
  // read, as if hidden, rather than read as a blank.
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT result = standard_->get_accState(child, state);
    if (FAILED(result) || !is_self(child) || state->vt != VT_I4) return result;
    state->lVal = (state->lVal & ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED)) | STATE_SYSTEM_READONLY;
    if (GetWindowTextLengthW(label_) == 0) state->lVal |= STATE_SYSTEM_INVISIBLE;
    return S_OK;
  }
  // The text as shown; "&" marks no keyboard hint here, as on the screen.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!is_self(child)) return standard_->get_accName(child, name);
    if (name == nullptr) return E_POINTER;
    const std::wstring text = text_of(label_);
    *name = text.empty() ? nullptr : libraries_.new_string(text.data(), static_cast<UINT>(text.size()));
    return text.empty() ? S_FALSE : (*name != nullptr ? S_OK : E_OUTOFMEMORY);
  }
  // No keys: nothing to focus, nothing to press.
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    if (!is_self(child)) return standard_->get_accKeyboardShortcut(child, keys);
    if (keys == nullptr) return E_POINTER;
    *keys = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!is_self(child)) return standard_->get_accDefaultAction(child, action);
    if (action == nullptr) return E_POINTER;
    *action = nullptr;
    return S_FALSE;
  }

  // The rest is the standard object's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return is_self(child) ? DISP_E_MEMBERNOTFOUND : standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = label_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  ~StaticText() = default;

  LONG references_ = 1;
  HWND label_;
  IAccessible* standard_;
  const Libraries& libraries_;
};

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
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, GetModuleHandleW(nullptr), on_name_change,
                      GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT);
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
  const Libraries* library = libraries();
  if (library == nullptr) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(library->standard_object(label, OBJID_CLIENT, accessible_iid, reinterpret_cast<void**>(&standard))))
    return 0;
  IAccessible* object = new StaticText(label, standard, *library);
  const LRESULT answer = library->answer(accessible_iid, wparam, object);
  object->Release();
  return answer < 0 ? 0 : answer;  // a failure's HRESULT is no answer
}
