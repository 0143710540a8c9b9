// kelvaron-driver: starts one program and works its windows the way the
// window system would, for the end-to-end tests under Wine.
//
// Reads one command a line on standard input and answers each with one JSON
// object a line on standard output; {"error": "..."} when a command fails.
// Handles are printed and taken as decimal numbers.
//
//   start SHOWMODE PATH   starts PATH (the rest of the line) with SHOWMODE in
//                         its start information, or with none when SHOWMODE
//                         is "-"; answers its process id. A tab in the
//                         line ends PATH: what follows goes on the command
//                         line after it, as it is
//   wait-visible CLASS MS waits until a window of CLASS of the program is
//                         visible; answers it and the time since its start
//   windows               the program's top-level windows with their children
//   window HWND           one window, as in "windows" but without children
//   descendants           every window of the program, the children's
//                         children too, one flat list in Z order under each
//                         top-level window
//   text HWND             the text of HWND (WM_GETTEXT)
//   system-text HWND      the system's copy of HWND's text, read as any other
//                         program reads it (GetWindowTextW, no message sent)
//   accessible HWND       HWND's MSAA object (OBJID_CLIENT): its name, role,
//                         state and window through AccessibleObjectFromWindow, and
//                         whether HWND itself answers WM_GETOBJECT, with the
//                         name of the object it answers with
//   accessible-children HWND  the windows of the MSAA children of HWND's
//                         object, in the order a screen reader walks them
//   name-changes MS       the EVENT_OBJECT_NAMECHANGE events of the program
//                         over MS milliseconds, as a screen reader gets them
//                         (out of context): window, object, child and the
//                         milliseconds since the start of the listening
//   dwm-thumbnail HWND W H  sends WM_DWMSENDICONICTHUMBNAIL for at most W x H
//   dwm-live-preview HWND sends WM_DWMSENDICONICLIVEPREVIEWBITMAP
//   syscommand HWND CMD   posts WM_SYSCOMMAND with CMD (decimal or 0x...)
//   close HWND            posts WM_CLOSE
//   click HWND            posts BM_CLICK to the button HWND, as a click on it
//   showwindow HWND CMD   ShowWindow(HWND, CMD), as a shell may call it;
//                         answers whether the window was visible before
//   dpichanged HWND DPI X Y W H  sends WM_DPICHANGED for DPI with the
//                         suggested rectangle X Y W H (screen pixels) placed
//                         in the program's memory, as the system does
//   focus HWND            the active and the focused window of HWND's thread
//   endsession HWND       sends WM_QUERYENDSESSION, then WM_ENDSESSION with
//                         the answer; answers the answer
//   timechange HWND       sends WM_TIMECHANGE to every top-level window, as
//                         Windows does whenever the time is set, and answers
//                         the text of HWND once all have handled it
//   wait-exit MS          waits for the program's end; answers its exit code
//   processor-time        the processor time the program has used, in ms
//   foreground            the foreground window (of any program)
//   kill                  ends the program at once
//   memory                the program's working set and private bytes
//   screen                the screen's resolution and metrics, and whether
//                         the system is Wine
//   digit-height H FACE   the height of the digit "0" in the font FACE of
//                         height H (as CreateFont takes it) on the screen
//   quit                  ends the driver (and a program still running)

#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>
#include <psapi.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program under test: one at a time.
PROCESS_INFORMATION program{};
LARGE_INTEGER started_at{};

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring result(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
  return result;
}

// Returns `text` (UTF-8) as a JSON string, quotes included.
std::string quoted(const std::string& text) {
  std::string result = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      result += '\\';
      result += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      result += escape;
    } else {
      result += char(c);
    }
  }
  return result + "\"";
}

std::string error(const std::string& what) { return "{\"error\": " + quoted(what) + "}"; }

std::string last_error(const std::string& call) { return error(call + " failed: " + std::to_string(GetLastError())); }

std::string rect(const RECT& r) {
  std::ostringstream out;
  out << "[" << r.left << ", " << r.top << ", " << r.right - r.left << ", " << r.bottom - r.top << "]";
  return out.str();
}

// Asks the window's thread itself, so a hung program times out instead of
// hanging the driver. The text may change between the two messages: a text
// that fills the buffer is read again with a larger one.
std::wstring text_of(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return L"";
  for (std::size_t size = length + 64;; size *= 2) {
    std::wstring text(size, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, size, LPARAM(text.data()), SMTO_ABORTIFHUNG, 2000, &copied))
      return L"";
    if (copied + 1 < size) {
      text.resize(copied);
      return text;
    }
  }
}

std::wstring class_of(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? length : 0);
}

// The client area in screen coordinates: [x, y, width, height].
RECT client_on_screen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// The DPI awareness the window was created with, which the program's
// manifest sets for the whole process.
const char* dpi_awareness(HWND window) {
  const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(window);
  if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return "per-monitor v2";
  switch (GetAwarenessFromDpiAwarenessContext(context)) {
    case DPI_AWARENESS_UNAWARE:
      return "unaware";
    case DPI_AWARENESS_SYSTEM_AWARE:
      return "system";
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      return "per-monitor";
    default:
      return "invalid";
  }
}

std::string describe(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  std::ostringstream out;
  out << "{\"hwnd\": " << reinterpret_cast<UINT_PTR>(window) << ", \"class\": " << quoted(utf8(class_of(window)))
      << ", \"text\": " << quoted(utf8(text_of(window)))
      << ", \"owner\": " << reinterpret_cast<UINT_PTR>(GetWindow(window, GW_OWNER))
      << ", \"parent\": " << reinterpret_cast<UINT_PTR>(GetAncestor(window, GA_PARENT))
      << ", \"style\": " << GetWindowLongW(window, GWL_STYLE)
      << ", \"exstyle\": " << GetWindowLongW(window, GWL_EXSTYLE)
      << ", \"visible\": " << (IsWindowVisible(window) ? "true" : "false")
      << ", \"iconic\": " << (IsIconic(window) ? "true" : "false")
      << ", \"zoomed\": " << (IsZoomed(window) ? "true" : "false") << ", \"show_command\": " << placement.showCmd
      << ", \"placement_flags\": " << placement.flags << ", \"rect\": " << rect(frame)
      << ", \"client\": " << rect(client_on_screen(window)) << ", \"dpi_awareness\": "
      << quoted(dpi_awareness(window))
      // Wine's own property: the X11 window it made for a top-level window.
      << ", \"x11\": " << reinterpret_cast<UINT_PTR>(GetPropW(window, L"__wine_x11_whole_window")) << "}";
  return out.str();
}

std::vector<HWND> top_level_windows() {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{program.dwProcessId, {}};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == search->process) search->found.push_back(window);
        return TRUE;
      },
      LPARAM(&search));
  return search.found;
}

std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) found.push_back(child);
  return found;
}

// MinGW's liboleacc.a gives IID_IAccessible as an import thunk: spelled out.
constexpr IID accessible_iid{0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::string system_text(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return "{\"text\": " + quoted(utf8(text)) + "}";
}

VARIANT self_child() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::string name_of(IAccessible* object) {
  BSTR name = nullptr;
  if (object->get_accName(self_child(), &name) != S_OK || name == nullptr) return "";
  std::string result = utf8(std::wstring(name, SysStringLen(name)));
  SysFreeString(name);
  return result;
}

std::string accessible(HWND window) {
  IAccessible* object = nullptr;
  HRESULT result =
      AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), accessible_iid, reinterpret_cast<void**>(&object));
  if (FAILED(result)) return error("AccessibleObjectFromWindow failed: " + std::to_string(result));
  std::ostringstream out;
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  object->get_accRole(self_child(), &role);
  object->get_accState(self_child(), &state);
  HWND object_window = nullptr;
  WindowFromAccessibleObject(object, &object_window);
  out << "{\"name\": " << quoted(name_of(object)) << ", \"role\": " << (role.vt == VT_I4 ? role.lVal : -1)
      << ", \"state\": " << (state.vt == VT_I4 ? state.lVal : -1)
      << ", \"window\": " << reinterpret_cast<UINT_PTR>(object_window);
  object->Release();
  // The window's own answer, unwrapped as AccessibleObjectFromWindow does.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_GETOBJECT, 0, LPARAM(DWORD(OBJID_CLIENT)), SMTO_ABORTIFHUNG, 5000, &answer);
  out << ", \"answered\": " << (answer != 0 ? "true" : "false");
  if (answer != 0) {
    IAccessible* served = nullptr;
    result = ObjectFromLresult(LRESULT(answer), accessible_iid, 0, reinterpret_cast<void**>(&served));
    if (FAILED(result)) return error("ObjectFromLresult failed: " + std::to_string(result));
    out << ", \"served_name\": " << quoted(name_of(served));
    served->Release();
  }
  return out.str() + "}";
}

std::string accessible_children(HWND window) {
  IAccessible* object = nullptr;
  HRESULT result =
      AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), accessible_iid, reinterpret_cast<void**>(&object));
  if (FAILED(result)) return error("AccessibleObjectFromWindow failed: " + std::to_string(result));
  long count = 0;
  object->get_accChildCount(&count);
  std::vector<VARIANT> children(count > 0 ? count : 1);
  long obtained = 0;
  result = AccessibleChildren(object, 0, count, children.data(), &obtained);
  object->Release();
  if (FAILED(result)) return error("AccessibleChildren failed: " + std::to_string(result));
  std::string out = "{\"children\": [";
  for (long i = 0; i < obtained; ++i) {
    HWND child = nullptr;
    if (children[i].vt == VT_DISPATCH && children[i].pdispVal != nullptr) {
      IAccessible* child_object = nullptr;
      if (SUCCEEDED(children[i].pdispVal->QueryInterface(accessible_iid, reinterpret_cast<void**>(&child_object)))) {
        WindowFromAccessibleObject(child_object, &child);
        child_object->Release();
      }
    }
    VariantClear(&children[i]);
    out += (i > 0 ? ", " : "") + std::to_string(reinterpret_cast<UINT_PTR>(child));
  }
  return out + "]}";
}

struct NameChange {
  HWND window;
  LONG object, child;
  double ms;
};
std::vector<NameChange> name_changes_heard;
LARGE_INTEGER listening_since{};

void CALLBACK on_name_change(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  name_changes_heard.push_back(
      {window, object, child, double(now.QuadPart - listening_since.QuadPart) * 1000.0 / double(frequency.QuadPart)});
}

// Out of context, the events come as messages to this thread: it pumps them for `duration`.
std::string name_changes(DWORD duration) {
  name_changes_heard.clear();
  QueryPerformanceCounter(&listening_since);
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, on_name_change,
                                             program.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return last_error("SetWinEventHook");
  const ULONGLONG deadline = GetTickCount64() + duration;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  std::ostringstream out;
  out << "{\"events\": [";
  for (std::size_t i = 0; i < name_changes_heard.size(); ++i) {
    const NameChange& change = name_changes_heard[i];
    out << (i > 0 ? ", " : "") << "[" << reinterpret_cast<UINT_PTR>(change.window) << ", " << change.object << ", "
        << change.child << ", " << change.ms << "]";
  }
  return out.str() + "]}";
}

std::string send_dwm(HWND window, UINT message, LPARAM lparam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, 0, lparam, SMTO_ABORTIFHUNG, 5000, &answer))
    return last_error("SendMessageTimeoutW");
  return "{\"answer\": " + std::to_string(answer) + "}";
}

std::string windows() {
  std::string out = "{\"windows\": [";
  const char* separator = "";
  for (HWND window : top_level_windows()) {
    std::string entry = describe(window);
    entry.pop_back();
    entry += ", \"children\": [";
    const char* inner = "";
    for (HWND child : children_of(window)) {
      entry += inner + describe(child);
      inner = ", ";
    }
    out += separator + entry + "]}";
    separator = ", ";
  }
  return out + "]}";
}

void add_descendants(HWND parent, std::string& out, const char*& separator) {
  for (HWND child : children_of(parent)) {
    out += separator + describe(child);
    separator = ", ";
    add_descendants(child, out, separator);
  }
}

std::string descendants() {
  std::string out = "{\"windows\": [";
  const char* separator = "";
  for (HWND window : top_level_windows()) {
    out += separator + describe(window);
    separator = ", ";
    add_descendants(window, out, separator);
  }
  return out + "]}";
}

double milliseconds_since_start() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return double(now.QuadPart - started_at.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

std::string start(int show_mode, const std::string& path, const std::string& arguments) {
  if (program.hProcess) return error("a program is running already");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (show_mode >= 0) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(show_mode);
  }
  std::wstring command_line = L"\"" + wide(path) + L"\"";
  if (!arguments.empty()) command_line += L" " + wide(arguments);
  QueryPerformanceCounter(&started_at);
  if (!CreateProcessW(wide(path).c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &program)) {
    program = {};
    return last_error("CreateProcessW");
  }
  return "{\"pid\": " + std::to_string(program.dwProcessId) + "}";
}

std::string wait_visible(const std::string& window_class, DWORD timeout) {
  const ULONGLONG deadline = GetTickCount64() + timeout;
  for (;;) {
    for (HWND window : top_level_windows()) {
      if (IsWindowVisible(window) && utf8(class_of(window)) == window_class) {
        std::ostringstream out;
        out << "{\"hwnd\": " << reinterpret_cast<UINT_PTR>(window) << ", \"ms\": " << milliseconds_since_start() << "}";
        return out.str();
      }
    }
    DWORD code = 0;
    if (GetExitCodeProcess(program.hProcess, &code) && code != STILL_ACTIVE)
      return error("the program ended with " + std::to_string(code));
    if (GetTickCount64() >= deadline) return error("no visible window of class " + window_class);
    Sleep(1);
  }
}

// The processor time the program has used so far, user and kernel, in milliseconds.
std::string processor_time() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(program.hProcess, &created, &ended, &kernel, &user)) return last_error("GetProcessTimes");
  const auto ticks = [](FILETIME time) { return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
  return "{\"ms\": " + std::to_string((ticks(kernel) + ticks(user)) / 10'000) + "}";  // 100 ns ticks
}

void forget_program() {
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  program = {};
}

std::string wait_exit(DWORD timeout) {
  if (WaitForSingleObject(program.hProcess, timeout) != WAIT_OBJECT_0) return error("the program still runs");
  DWORD code = 0;
  GetExitCodeProcess(program.hProcess, &code);
  forget_program();
  return "{\"exit\": " + std::to_string(code) + "}";
}

std::string memory() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(program.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    return last_error("GetProcessMemoryInfo");
  std::ostringstream out;
  out << "{\"working_set\": " << counters.WorkingSetSize << ", \"peak_working_set\": " << counters.PeakWorkingSetSize
      << ", \"private_bytes\": " << counters.PrivateUsage << ", \"pagefile_usage\": " << counters.PagefileUsage << "}";
  return out.str();
}

std::string screen() {
  HDC device = GetDC(nullptr);
  const int dpi = GetDeviceCaps(device, LOGPIXELSY);
  ReleaseDC(nullptr, device);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  std::ostringstream out;
  out << "{\"dpi\": " << dpi << ", \"screen\": [" << GetSystemMetrics(SM_CXSCREEN) << ", "
      << GetSystemMetrics(SM_CYSCREEN) << "], \"virtual\": [" << GetSystemMetrics(SM_XVIRTUALSCREEN) << ", "
      << GetSystemMetrics(SM_YVIRTUALSCREEN) << ", " << GetSystemMetrics(SM_CXVIRTUALSCREEN) << ", "
      << GetSystemMetrics(SM_CYVIRTUALSCREEN) << "], \"work_area\": " << rect(work) << ", \"wine\": "
      << (GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr ? "true" : "false") << "}";
  return out.str();
}

std::string digit_height(int height, const std::string& face) {
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, wide(face).c_str());
  if (!font) return last_error("CreateFontW");
  HDC device = GetDC(nullptr);
  HGDIOBJ old = SelectObject(device, font);
  SIZE size{};
  GetTextExtentPoint32W(device, L"0", 1, &size);
  SelectObject(device, old);
  ReleaseDC(nullptr, device);
  DeleteObject(font);
  return "{\"height\": " + std::to_string(size.cy) + "}";
}

// Sends WM_DPICHANGED to the program's window: its lParam points at the
// suggested rectangle, which must lie in the program's own memory.
std::string dpi_changed(HWND window, UINT dpi, const RECT& suggested) {
  void* remote = VirtualAllocEx(program.hProcess, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote) return last_error("VirtualAllocEx");
  std::string answer = "{}";
  DWORD_PTR ignored = 0;
  if (!WriteProcessMemory(program.hProcess, remote, &suggested, sizeof suggested, nullptr))
    answer = last_error("WriteProcessMemory");
  else if (!SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(remote), SMTO_ABORTIFHUNG, 5000,
                                &ignored))
    answer = last_error("SendMessageTimeoutW(WM_DPICHANGED)");
  VirtualFreeEx(program.hProcess, remote, 0, MEM_RELEASE);
  return answer;
}

std::string focus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return last_error("GetGUIThreadInfo");
  return "{\"active\": " + std::to_string(reinterpret_cast<UINT_PTR>(info.hwndActive)) +
         ", \"focus\": " + std::to_string(reinterpret_cast<UINT_PTR>(info.hwndFocus)) + "}";
}

HWND window_argument(std::istream& in) {
  UINT_PTR handle = 0;
  in >> handle;
  return reinterpret_cast<HWND>(handle);
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  const bool needs_program = command != "start" && command != "screen" && command != "digit-height";
  if (needs_program && !program.hProcess) return error("no program is running");
  if (command == "start") {
    std::string mode, path;
    in >> mode >> std::ws;
    std::getline(in, path);
    const std::size_t tab = path.find('\t');
    const std::string arguments = tab == std::string::npos ? "" : path.substr(tab + 1);
    return start(mode == "-" ? -1 : std::stoi(mode), path.substr(0, tab), arguments);
  }
  if (command == "wait-visible") {
    std::string window_class;
    DWORD timeout = 0;
    in >> window_class >> timeout;
    return wait_visible(window_class, timeout);
  }
  if (command == "processor-time") return processor_time();
  if (command == "foreground")
    return "{\"hwnd\": " + std::to_string(reinterpret_cast<UINT_PTR>(GetForegroundWindow())) + "}";
  if (command == "windows") return windows();
  if (command == "window") return describe(window_argument(in));
  if (command == "text") return "{\"text\": " + quoted(utf8(text_of(window_argument(in)))) + "}";
  if (command == "system-text") return system_text(window_argument(in));
  if (command == "accessible") return accessible(window_argument(in));
  if (command == "accessible-children") return accessible_children(window_argument(in));
  if (command == "name-changes") {
    DWORD duration = 0;
    in >> duration;
    return name_changes(duration);
  }
  if (command == "dwm-thumbnail") {
    HWND window = window_argument(in);
    WORD width = 0, height = 0;
    in >> width >> height;
    return send_dwm(window, WM_DWMSENDICONICTHUMBNAIL, MAKELPARAM(height, width));
  }
  if (command == "dwm-live-preview") return send_dwm(window_argument(in), WM_DWMSENDICONICLIVEPREVIEWBITMAP, 0);
  if (command == "syscommand") {
    HWND window = window_argument(in);
    std::string code;
    in >> code;
    if (!PostMessageW(window, WM_SYSCOMMAND, std::stoul(code, nullptr, 0), 0)) return last_error("PostMessageW");
    return "{}";
  }
  if (command == "descendants") return descendants();
  if (command == "click") {
    if (!PostMessageW(window_argument(in), BM_CLICK, 0, 0)) return last_error("PostMessageW");
    return "{}";
  }
  if (command == "close") {
    if (!PostMessageW(window_argument(in), WM_CLOSE, 0, 0)) return last_error("PostMessageW");
    return "{}";
  }
  if (command == "showwindow") {
    HWND window = window_argument(in);
    int show = 0;
    in >> show;
    return std::string("{\"was_visible\": ") + (ShowWindow(window, show) ? "true" : "false") + "}";
  }
  if (command == "dpichanged") {
    HWND window = window_argument(in);
    UINT dpi = 0;
    LONG x = 0, y = 0, width = 0, height = 0;
    in >> dpi >> x >> y >> width >> height;
    return dpi_changed(window, dpi, RECT{x, y, x + width, y + height});
  }
  if (command == "focus") return focus(window_argument(in));
  if (command == "endsession") {
    HWND window = window_argument(in);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
      return last_error("SendMessageTimeoutW(WM_QUERYENDSESSION)");
    DWORD_PTR ignored = 0;
    // The program may end while it handles WM_ENDSESSION: no answer then.
    SendMessageTimeoutW(window, WM_ENDSESSION, answer != 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    return "{\"answer\": " + std::to_string(answer) + "}";
  }
  if (command == "timechange") {
    HWND window = window_argument(in);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(HWND_BROADCAST, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored))
      return last_error("SendMessageTimeoutW(HWND_BROADCAST, WM_TIMECHANGE)");
    return "{\"text\": " + quoted(utf8(text_of(window))) + "}";
  }
  if (command == "wait-exit") {
    DWORD timeout = 0;
    in >> timeout;
    return wait_exit(timeout);
  }
  if (command == "kill") {
    TerminateProcess(program.hProcess, 255);
    WaitForSingleObject(program.hProcess, 5000);
    forget_program();
    return "{}";
  }
  if (command == "memory") return memory();
  if (command == "screen") return screen();
  if (command == "digit-height") {
    int height = 0;
    std::string face;
    in >> height >> std::ws;
    std::getline(in, face);
    return digit_height(height, face);
  }
  return error("unknown command: " + command);
}

}  // namespace

int main() {
  // Rectangles in the screen's own pixels, whatever the program's awareness.
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (auto set_context = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32"), "SetProcessDpiAwarenessContext"))))
    set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the MSAA objects
  _setmode(_fileno(stdout), _O_BINARY);               // "\n" line ends, as the reader expects
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line == "quit") break;
    std::string answer;
    try {
      answer = run(line);
    } catch (const std::exception& failure) {
      answer = error(std::string("bad command: ") + failure.what());
    }
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (program.hProcess) {
    TerminateProcess(program.hProcess, 255);
    forget_program();
  }
  return 0;
}
