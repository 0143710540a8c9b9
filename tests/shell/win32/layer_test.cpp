// The Win32 window layer in process: the application window, the minimize
// and restore operations, the title, the labels and the main window as the
// program builds it from its layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "age/datetime.h"
#include "age/year_rules_win32.h"
#include "shell/platform/application.h"
#include "shell/platform/controls.h"
#include "shell/unit1.h"
#include "shell/win32/time_settings.h"
#include "tests/shell/common/notifications.h"
#include "tests/shell/common/print_text.h"
#include "tests/shell/win32/client_pixels.h"
#include "tests/shell/win32/shown_main_window.h"

namespace {

// Counts the WM_SETTEXT messages each window of this thread receives.
class TextChanges {
 public:
  TextChanges() {
    counts_ = &counts;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, on_message, nullptr, GetCurrentThreadId());
  }
  ~TextChanges() {
    UnhookWindowsHookEx(hook_);
    counts_ = nullptr;
  }
  std::map<HWND, int> counts;

 private:
  static LRESULT CALLBACK on_message(int code, WPARAM wparam, LPARAM lparam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && message->message == WM_SETTEXT && counts_ != nullptr) ++(*counts_)[message->hwnd];
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline std::map<HWND, int>* counts_ = nullptr;
  HHOOK hook_;
};

// Counts the name changes each window of this process announces, as a
// screen reader hears of them.
class NameChanges {
 public:
  NameChanges() {
    counts_ = &counts;
    hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, GetModuleHandleW(nullptr), on_event,
                            GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
  }
  ~NameChanges() {
    UnhookWinEvent(hook_);
    counts_ = nullptr;
  }
  std::map<HWND, int> counts;

 private:
  static void CALLBACK on_event(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_WINDOW && child == CHILDID_SELF && counts_ != nullptr) ++(*counts_)[window];
  }
  static inline std::map<HWND, int>* counts_ = nullptr;
  HWINEVENTHOOK hook_;
};

std::wstring text_of(HWND window) {
  wchar_t text[512] = L"";
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

// The system's copy of the window's text, which GetWindowText in another
// process reads without a message.
std::wstring system_copy(HWND window) {
  wchar_t text[512] = L"";
  InternalGetWindowText(window, text, 512);
  return text;
}

RECT place_in_parent(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

class Layer : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    notifications.count(*application);
    Form1->show(SW_SHOWNORMAL);
  }

  kelvaron::test::Notifications notifications;
};

TEST_F(Layer, ApplicationWindowOwnsTheMainWindowAndCarriesTheTitle) {
  EXPECT_EQ(GetWindow(form, GW_OWNER), app);
  EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
  EXPECT_EQ(text_of(app), L"Kelvaron");  // set by the tick FormCreate runs
  EXPECT_EQ(text_of(form), L"Kelvaron");
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "the frame cannot be dragged";
  if (GetDpiForWindow(form) == 96) {
    RECT client;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 520);
    EXPECT_EQ(client.bottom, 204);
  }
}

TEST_F(Layer, ControlsStandWhereTheLayoutPutsThemAndShowTheirTexts) {
  if (GetDpiForWindow(form) != 96) GTEST_SKIP() << "the layout's pixels hold at 96 dpi";
  const struct {
    TLabel* control;
    LONG left, top;
  } rows[] = {{Form1->Label1, 24, 48},
              {Form1->Label2, 24, 160},
              {Form1->Label3, 24, 88},
              {Form1->Label4, 48, 120},
              {Form1->StaticText1, 24, 16}};
  for (const auto& row : rows) {
    const RECT place = place_in_parent(row.control->Handle());
    EXPECT_EQ(place.left, row.left);
    EXPECT_EQ(place.top, row.top);
    EXPECT_EQ(text_of(row.control->Handle()), row.control->caption()) << "WM_GETTEXT reads what is shown";
  }
  EXPECT_EQ(text_of(Form1->StaticText1->Handle()), L"Wie alt ist Mirtu jetzt eigentlich schon?");
  EXPECT_NE(text_of(Form1->Label1->Handle()), L"Label1") << "the first tick ran before the window was shown";
}

TEST_F(Layer, LabelTakesTheSizeOfItsTextAndKeepsItsCorner) {
  TLabel& label = *Form1->Label1;
  const RECT before = place_in_parent(label.Handle());
  label.setCaption(L"");
  const RECT blank = place_in_parent(label.Handle());
  label.setCaption(L"20 Jahre,  4 Monate, 12 Tage ");
  const RECT text = place_in_parent(label.Handle());
  label.setCaption(L"20 Jahre,  4 Monate, 12 Tage 20 Jahre,  4 Monate, 12 Tage 20 Jahre,  4 Monate");
  const RECT wide = place_in_parent(label.Handle());
  for (const RECT& place : {blank, text, wide}) {
    EXPECT_EQ(place.left, before.left);
    EXPECT_EQ(place.top, before.top);
    EXPECT_EQ(place.bottom - place.top, blank.bottom - blank.top) << "one line";
  }
  EXPECT_GT(blank.right - blank.left, 0) << "an empty text is measured as a blank";
  EXPECT_GT(text.right - text.left, blank.right - blank.left);
  EXPECT_GT(wide.right, 520) << "runs past the client edge, clipped there";
  RECT client;
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, 520) << "the window does not grow";
}

TEST_F(Layer, LabelGivenItsOwnTextIsNotRepainted) {
  TLabel& label = *Form1->Label2;
  label.setCaption(L"3 Stunden, 10 Minuten, 41 Sekunden ");
  UpdateWindow(form);
  NameChanges changes;
  label.setCaption(L"3 Stunden, 10 Minuten, 41 Sekunden ");
  EXPECT_FALSE(GetUpdateRect(label.Handle(), nullptr, FALSE));
  EXPECT_EQ(changes.counts[label.Handle()], 0) << "left alone";
  label.setCaption(L"3 Stunden, 10 Minuten, 42 Sekunden ");
  EXPECT_EQ(changes.counts[label.Handle()], 1);
  EXPECT_EQ(text_of(label.Handle()), L"3 Stunden, 10 Minuten, 42 Sekunden ");
  RECT changed;
  ASSERT_TRUE(GetUpdateRect(label.Handle(), &changed, FALSE));
  EXPECT_GT(changed.left, 0) << "the part both texts share stays";
}

// Of a changed text only what looks different is repainted, and the form
// beneath a label that shrank is repainted too: what is shown is what a
// repaint of the whole window gives.
TEST_F(Layer, RepaintingTheChangedPartAndTheFormBeneathLeavesAFullRepaint) {
  const struct {
    const char* name;
    const wchar_t* before;
    const wchar_t* after;
  } rows[] = {
      {"a second passes", L"2 Stunden, 28 Minuten, 8 Sekunden ", L"2 Stunden, 28 Minuten, 9 Sekunden "},
      {"two digits: the line grows", L"2 Stunden, 28 Minuten, 9 Sekunden ", L"2 Stunden, 28 Minuten, 10 Sekunden "},
      {"a minute: the line shrinks", L"2 Stunden, 28 Minuten, 59 Sekunden ", L"2 Stunden, 29 Minuten, 0 Sekunden "},
      {"one second: singular", L"2 Stunden, 29 Minuten, 0 Sekunden ", L"2 Stunden, 29 Minuten, 1 Sekunde "},
      {"the text goes", L"oder: 4 Wochen, 2 Tage", L""},
      {"a text comes", L"", L"oder: 4 Wochen, 3 Tage"},
  };
  TLabel& label = *Form1->Label2;
  const auto shown_now = [this] {
    RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return client_pixels(form);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    label.setCaption(row.before);
    shown_now();
    label.setCaption(row.after);
    const std::vector<std::uint32_t> shown = shown_now();
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    EXPECT_TRUE(shown == shown_now());
  }
}

// The label keeps its text itself and answers the text messages from it,
// as the system would from its own copy, which it keeps too.
TEST_F(Layer, LabelAnswersTheTextMessagesItself) {
  TLabel& label = *Form1->Label2;
  const HWND window = label.Handle();
  const std::wstring shown = L"3 Stunden, 10 Minuten, 42 Sekunden ";
  label.setCaption(shown);
  EXPECT_EQ(system_copy(window), shown) << "the system's copy, for the programs that read it";
  EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(shown.size()));
  const struct {
    const char* name;
    std::size_t room;  // characters, the terminating null included
    std::wstring copied;
  } rows[] = {
      {"room to spare", 64, shown},
      {"room for the text and the null", shown.size() + 1, shown},
      {"one short: cut, and still terminated", shown.size(), shown.substr(0, shown.size() - 1)},
      {"room for the null only", 1, L""},
      {"no room", 0, L""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring buffer(65, L'#');
    const LRESULT count = SendMessageW(window, WM_GETTEXT, row.room, reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(count, static_cast<LRESULT>(row.copied.size()));
    if (row.room > 0) {
      EXPECT_EQ(std::wstring(buffer.c_str()), row.copied);
    }
    EXPECT_EQ(buffer[row.room], L'#') << "written past the room given";
  }
  // From elsewhere, as the system sets a window's text: shown and sized as setCaption does.
  const LONG width = place_in_parent(window).right - place_in_parent(window).left;
  ASSERT_TRUE(SetWindowTextW(window, L"3 Stunden"));
  EXPECT_EQ(label.caption(), L"3 Stunden");
  EXPECT_EQ(text_of(window), L"3 Stunden");
  EXPECT_EQ(system_copy(window), L"3 Stunden");
  EXPECT_LT(place_in_parent(window).right - place_in_parent(window).left, width);
}

// However a minimize or restore reaches either window (the system commands,
// or ShowWindow as some shell paths and other programs call it), the result
// is the same: notified once per real change, the main window hidden and
// shown with its owner, the task-bar entry minimized with the program.
TEST_F(Layer, EveryRouteToMinimizeOrRestoreReachesTheProgram) {
  enum class Via { application_command, main_window_command, show_window, show_main_window };
  const struct {
    const char* name;
    Via via;
    UINT_PTR command;  // WM_SYSCOMMAND's, or ShowWindow's on the application window
    int minimizes, restores;
    bool iconic;
  } steps[] = {
      {"restore while not minimized", Via::application_command, SC_RESTORE, 0, 0, false},
      {"maximize the main window", Via::main_window_command, SC_MAXIMIZE, 0, 0, false},
      {"restore the main window from maximized", Via::main_window_command, SC_RESTORE, 0, 0, false},
      {"minimize box of the main window", Via::main_window_command, SC_MINIMIZE, 1, 0, true},
      {"minimize again, low bits set", Via::application_command, SC_MINIMIZE | 0x2, 1, 0, true},
      {"restore from the task-bar entry, low bits set", Via::application_command, SC_RESTORE | 0xF, 1, 1, false},
      {"restore again", Via::application_command, SC_RESTORE, 1, 1, false},
      {"minimize from the task-bar entry", Via::application_command, SC_MINIMIZE, 2, 1, true},
      {"restore", Via::application_command, SC_RESTORE, 2, 2, false},
      {"minimize box, then ...", Via::main_window_command, SC_MINIMIZE, 3, 2, true},
      {"... ShowWindow restores", Via::show_window, SW_RESTORE, 3, 3, false},
      {"ShowWindow minimizes", Via::show_window, SW_MINIMIZE, 4, 3, true},
      {"ShowWindow minimizes again", Via::show_window, SW_SHOWMINNOACTIVE, 4, 3, true},
      {"the task-bar entry restores after ShowWindow minimized", Via::application_command, SC_RESTORE, 4, 4, false},
      {"ShowWindow shows without activating", Via::show_window, SW_SHOWMINNOACTIVE, 5, 4, true},
      {"ShowWindow shows normal", Via::show_window, SW_SHOWNORMAL, 5, 5, false},
      {"ShowWindow restores while not minimized", Via::show_window, SW_RESTORE, 5, 5, false},
      {"ShowWindow minimizes the main window itself", Via::show_main_window, SW_MINIMIZE, 6, 5, true},
      {"ShowWindow restores the main window itself", Via::show_main_window, SW_RESTORE, 6, 6, false},
      {"then its minimize box", Via::main_window_command, SC_MINIMIZE, 7, 6, true},
      {"and the task-bar entry restores", Via::application_command, SC_RESTORE, 7, 7, false},
      {"ShowWindow minimizes the main window once more", Via::show_main_window, SW_MINIMIZE, 8, 7, true},
      {"the task-bar entry restores it as it was", Via::application_command, SC_RESTORE, 8, 8, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.via == Via::show_window || step.via == Via::show_main_window) {
      ShowWindow(step.via == Via::show_window ? app : form, static_cast<int>(step.command));
    } else {
      SendMessageW(step.via == Via::application_command ? app : form, WM_SYSCOMMAND, step.command, 0);
    }
    EXPECT_EQ(notifications.minimizes, step.minimizes);
    EXPECT_EQ(notifications.restores, step.restores);
    EXPECT_EQ(IsIconic(app) != FALSE, step.iconic);
    EXPECT_EQ(IsWindowVisible(form) != FALSE, !step.iconic) << "the main window goes and comes with its owner";
    if (!step.iconic) {
      EXPECT_FALSE(IsIconic(form)) << "shown again as it was, not as an icon of its own";
    }
  }
}

// A restore, by the system command or by ShowWindow, leaves the main window
// active, not the 0 x 0 application window, and gives the focus back to the
// control that had it at the minimize.
TEST_F(Layer, RestoreActivatesTheMainWindowAndGivesTheFocusBack) {
  const struct {
    const char* name;
    bool show_window;  // else WM_SYSCOMMAND SC_RESTORE
  } rows[] = {{"system command", false}, {"ShowWindow", true}};
  const HWND control = Form1->Label3->Handle();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetActiveWindow(form);
    SetFocus(control);
    ASSERT_EQ(GetFocus(), control);
    SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(app));
    if (row.show_window) {
      ShowWindow(app, SW_RESTORE);
    } else {
      SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetFocus(), control);
  }
  // The task-bar entry activated while the program is not minimized.
  SetActiveWindow(app);
  EXPECT_EQ(GetActiveWindow(), form);
}

// A change of the monitor's scale: the window takes the rectangle the
// system suggests, size and place, as it is, and the controls are scaled
// from their design values (not from the last scale's).
TEST_F(Layer, ScaleChangeTakesTheSuggestedRectangle) {
  const struct {
    const char* name;
    UINT dpi;
    RECT suggested;
  } rows[] = {
      {"to 150 %, the size the system reckoned", 144, {300, 200, 300 + 786, 200 + 340}},
      {"on to 200 %, moved", 192, {40, 30, 40 + 1050, 30 + 455}},
      {"back to 100 %", 96, {100, 120, 100 + 526, 120 + 229}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RECT suggested = row.suggested;
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT frame;
    GetWindowRect(form, &frame);
    EXPECT_EQ(frame.left, row.suggested.left);
    EXPECT_EQ(frame.top, row.suggested.top);
    EXPECT_EQ(frame.right - frame.left, row.suggested.right - row.suggested.left);
    EXPECT_EQ(frame.bottom - frame.top, row.suggested.bottom - row.suggested.top);
    const RECT control = place_in_parent(Form1->Label4->Handle());
    if (row.dpi == 96) {
      EXPECT_EQ(control.left, 48);
      EXPECT_EQ(control.top, 120);
    } else {
      EXPECT_GT(control.left, 48);
      EXPECT_GT(control.top, 120);
    }
  }
}

// Looks at the program from inside an open error box's message loop, as a
// tick would, and closes the box.
namespace inside_a_box {
HWND main_window;
std::vector<std::pair<bool, bool>> seen;  // the main window enabled, a box the active window

void CALLBACK look(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const HWND box = GetActiveWindow();
  wchar_t name[16] = L"";
  GetClassNameW(box, name, 16);
  seen.emplace_back(IsWindowEnabled(main_window) != FALSE, std::wstring(name) == L"#32770");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}
}  // namespace inside_a_box

// An error box is modal to the whole program: the main window is disabled
// while a box is open, the box is the active window, and once the last box
// is closed the main window is enabled and active again.
TEST_F(Layer, ErrorBoxDisablesTheMainWindowWhileItIsOpen) {
  inside_a_box::main_window = form;
  SetActiveWindow(form);
  SetTimer(nullptr, 0, 10, inside_a_box::look);
  application->HandleException(std::runtime_error("aussen"));
  EXPECT_EQ(inside_a_box::seen, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_TRUE(IsWindowEnabled(form));
  EXPECT_EQ(GetActiveWindow(), form);
}

}  // namespace

// What the system sends when the time, the zone or a setting changed.
const struct {
  const char* name;
  UINT message;
  const wchar_t* setting;  // WM_SETTINGCHANGE's lParam
} time_settings_changes[] = {
    {"the time was set", WM_TIMECHANGE, nullptr},
    {"the regional settings changed", WM_SETTINGCHANGE, L"intl"},
    {"a setting changed, unnamed", WM_SETTINGCHANGE, nullptr},
};

// The system's word that the time, the zone or a setting changed reaches the
// application, which has the clock read the zone's rules again.
TEST_F(Layer, TimeAndSettingChangesAreHandedOn) {
  int handed_on = 0;
  application->OnTimeSettingsChange = [&](TObject* sender) {
    EXPECT_EQ(sender, application.get());
    ++handed_on;
  };
  for (const auto& row : time_settings_changes) {
    SCOPED_TRACE(row.name);
    handed_on = 0;
    SendMessageW(app, row.message, 0, reinterpret_cast<LPARAM>(row.setting));
    EXPECT_EQ(handed_on, 1);
  }
}

// The program's own binding: the system's word reaches the next reading of
// the local clock, which reads the zone's rules again; until then the rules
// are kept.
TEST_F(Layer, TimeAndSettingChangesHaveTheNextReadingReadTheZoneAgain) {
  follow_time_settings(*application);
  const auto instant = std::chrono::sys_days{std::chrono::year{2024} / 8 / 2} + std::chrono::hours{12};
  for (const auto& row : time_settings_changes) {
    SCOPED_TRACE(row.name);
    kelvaron::local_time_value(instant);
    const int reads = kelvaron::system_rules_reads();
    kelvaron::local_time_value(instant);
    EXPECT_EQ(kelvaron::system_rules_reads(), reads) << "the rules read again unasked";
    SendMessageW(app, row.message, 0, reinterpret_cast<LPARAM>(row.setting));
    kelvaron::local_time_value(instant);
    EXPECT_EQ(kelvaron::system_rules_reads(), reads + 1);
  }
}

// The side of the square icon `icon`, in pixels; 0 without one.
int icon_size(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

HICON icon_of(HWND window, WPARAM kind) { return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0)); }

// The application window (the task-bar entry) and the main window carry the
// icon large and small at the sizes of their monitor's scale, and take the
// sizes of the new scale when the window is told it changed.
TEST_F(Layer, IconsComeAtTheSizesOfTheMonitorsScale) {
  const UINT start_dpi = GetDpiForWindow(form);
  for (const UINT dpi : {start_dpi, 144U, 192U}) {
    for (const HWND window : {app, form}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (window == app ? "application window" : "main window"));
      if (dpi != start_dpi) {
        const HICON replaced[] = {icon_of(window, ICON_BIG), icon_of(window, ICON_SMALL)};
        RECT place;
        GetWindowRect(window, &place);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
        for (const HICON icon : replaced) {
          ICONINFO info{};
          EXPECT_FALSE(GetIconInfo(icon, &info)) << "a replaced icon left alive, a USER handle leaked";
        }
      }
      EXPECT_EQ(icon_size(icon_of(window, ICON_BIG)), GetSystemMetricsForDpi(SM_CXICON, dpi));
      EXPECT_EQ(icon_size(icon_of(window, ICON_SMALL)), GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    }
  }
}
