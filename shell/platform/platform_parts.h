// What each window layer supplies, stated once: the parts a platform fills
// in (qt/, win32/), what they report back, and the checks that hold them to
// it. The shared classes (TApplication, TForm, TLabel) own their platform
// part and decide every rule both platforms share; a platform part only does
// what its window system does, and says what happened. Each platform header
// ends with a static_assert against the concept here, so a part that lacks a
// member fails to build the program.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/platform/errors.h"
#include "shell/platform/object.h"
#include "shell/platform/text.h"

// How the main form is first shown.
enum class Showing { normal, maximized, minimized };

// What a platform reports of the application's own windows, however it came
// about (a system command, a ShowWindow from elsewhere, the window manager).
// Implemented by TApplication.
class ApplicationEvents {
 public:
  // The program's windows are now minimized (true) or shown again (false);
  // reported as often as the window system says so.
  virtual void windows_minimized(bool minimized) = 0;
  // The system asks the program to minimize or restore itself (its task-bar
  // entry's commands).
  virtual void minimize_asked() = 0;
  virtual void restore_asked() = 0;
  // The session ends: the program ends as a close would.
  virtual void end_asked() = 0;
  // The system's time, time zone or a setting changed.
  virtual void time_settings_changed() = 0;

 protected:
  ~ApplicationEvents() = default;
};

// What a platform reports of a form's window. Implemented by TForm.
class FormEvents {
 public:
  // The window is being shown, minimized or not; `mapped_before`: it has
  // been on the screen before (shown minimized first).
  virtual void showing(bool minimized, bool mapped_before) = 0;
  // The window's own state became minimized (true) or not.
  virtual void window_minimized(bool minimized) = 0;
  // Its minimize command; true when that minimized the program.
  virtual bool minimize_asked() = 0;
  // Its close; true when that ends the program, false when the window is
  // only to be hidden.
  virtual bool close_asked() = 0;
  // The session ends.
  virtual void end_asked() = 0;

 protected:
  ~FormEvents() = default;
};

// The application's platform part: the event loop, the program's minimized
// state as the window system shows it, the task-bar text. `Form` is the
// platform's form part. Each member is called by TApplication only.
template <class P, class Form>
concept ApplicationPlatform = std::constructible_from<P, ApplicationEvents&, ErrorReport> &&
    requires(P& part, Form& form, Form* main_form, Showing showing, bool flag, const Text& title,
             const std::function<void()>& box) {
  { P::program_file() } -> std::same_as<std::string>;  // the program file's path, UTF-8
  { P::folder_separators } -> std::convertible_to<std::string_view>;
  { part.form_added(form, flag) } -> std::same_as<void>;  // flag: it is the main form
  { part.show_main_form(form, showing) } -> std::same_as<void>;
  { part.run_loop() } -> std::same_as<void>;  // until end_loop
  { part.end_loop() } -> std::same_as<void>;  // ends every loop running, open boxes' too
  // Asks the window system to minimize or restore the program; true when
  // its windows are minimized, or shown, now. No notification.
  { part.minimize(main_form) } -> std::same_as<bool>;
  { part.restore(main_form) } -> std::same_as<bool>;
  // The main form's own window was minimized (flag) or restored: the
  // program's other windows follow it.
  { part.follow_main_form(form, flag) } -> std::same_as<void>;
  // After each real change of the minimized state, before the notification.
  { part.minimized_changed(main_form, flag) } -> std::same_as<void>;
  // Shows the application title where the task bar reads it; flag: minimized.
  { part.show_title(title, flag) } -> std::same_as<void>;
  // Runs `box`, which shows an error box, modal to the whole program.
  { part.modal(box) } -> std::same_as<void>;
};

// The form's platform part: its window. Each member is called by TForm only.
template <class F, class Application>
concept FormPlatform = std::derived_from<F, TObject> && std::constructible_from<F, FormEvents&> &&
    requires(F& part, const F& shown, Application& application, bool flag) {
  { part.attach(application) } -> std::same_as<void>;  // before its resource is loaded
  { shown.designed_caption() } -> std::same_as<Text>;  // as the resource gave it
  // Completes the window once its resource's controls are made: fixes its
  // size and sizes the text controls.
  { part.complete() } -> std::same_as<void>;
  { part.centre(flag) } -> std::same_as<void>;  // flag: mapped before
};

// Where two texts shown one after the other look the same: `head`
// characters at the start and `tail` at the end. A character next to a
// change counts as changed, for kerning and ligatures. Nothing when the
// texts are the same: then nothing is to be done at all.
struct TextChange {
  std::size_t head = 0;  // [0, shorter text's size]
  std::size_t tail = 0;  // [0, shorter text's size - head]
};
std::optional<TextChange> text_change(const Text& before, const Text& after);

// What a label is: a line of text, or a heading, which has a border
// allowance of heading_border pixels on each side and is read as a heading.
enum class LabelKind { text, heading };
inline constexpr int heading_border = 2;

// The label's platform part: shows a one-line text, sized to it. Made with
// its parent window (L::Parent) and its kind; it hands a text the window
// system gave it (WM_SETTEXT) to the label's text_given, which TLabel
// implements.
template <class L>
concept LabelPlatform = std::derived_from<L, TObject> && std::is_abstract_v<L> &&
    requires(L& part, const L& shown, const Text& text, TextChange change, typename L::Parent parent) {
  { shown.shown_text() } -> std::same_as<const Text&>;
  // Takes `text`, resizes to it and repaints what `change` leaves.
  { part.show_text(text, change) } -> std::same_as<void>;
};
