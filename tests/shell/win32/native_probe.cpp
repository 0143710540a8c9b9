/*
 * Counts the title texts sent to the application window and tells whether a label awaits
 * repainting. A hook on the calling thread feeds the counter through a static pointer, so only one
 * Watch can count at a time; the label's state is read from its update region instead.
 */
#include "tests/shell/common/native_probe.h"

#include <windows.h>

#include "shell/platform/controls.h"
#include "shell/platform/form.h"

// The task-bar text is the application window's (the main form's owner);
// a label's repaint is an invalidated area until the next WM_PAINT.
struct NativeProbe::Watch {
  Watch(TForm& main_form, TLabel& label) : main_form(main_form), form(main_form.Handle()), label(label.Handle()) {
    application = GetWindow(form, GW_OWNER);
    watching = this;
    hook = SetWindowsHookExW(WH_CALLWNDPROC, on_message, nullptr, GetCurrentThreadId());
  }
  ~Watch() {
    UnhookWindowsHookEx(hook);
    watching = nullptr;
  }
  static LRESULT CALLBACK on_message(int code, WPARAM wparam, LPARAM lparam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && watching != nullptr && message->message == WM_SETTEXT &&
        message->hwnd == watching->application)
      ++watching->title_changes;
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  // The hook procedure gets no context argument, so it finds its Watch here.
  static inline Watch* watching = nullptr;
  TForm& main_form;
  HWND form;
  HWND label;
  HWND application = nullptr;
  HHOOK hook = nullptr;
  int title_changes = 0;
};

NativeProbe::NativeProbe(TForm& main_form, TLabel& label) : watch_(std::make_unique<Watch>(main_form, label)) {
  UpdateWindow(watch_->form);
}

NativeProbe::~NativeProbe() = default;

void NativeProbe::show_main_form() {
  watch_->main_form.show(SW_SHOWNORMAL);
  // Paints the children too, so label_repainted then reports only later changes.
  RedrawWindow(watch_->form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int NativeProbe::title_changes() const { return watch_->title_changes; }

bool NativeProbe::label_repainted() {
  // Asked before UpdateWindow, which has the label painted and so empties the region.
  const bool pending = GetUpdateRect(watch_->label, nullptr, FALSE) != FALSE;
  UpdateWindow(watch_->label);
  return pending;
}
