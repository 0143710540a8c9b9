// The window layer's application object, on the platform being built for,
// checked against what the program and the entries use of it.
#pragma once

#include <concepts>
#include <exception>

#ifdef _WIN32
#include "shell/platform/win32/application.h"
#else
#include "shell/platform/qt/application.h"
#endif

// Each member's contract stands at its declaration in application_base.h.
template <class A>
concept ApplicationObject = std::derived_from<A, TObject> && std::constructible_from<A, System> &&
    std::default_initializable<A> && requires(A& application, const A& shown, TForm*& form, int show_mode,
                                              const Text& text, const std::exception& error) {
  { application.CreateForm(form) } -> std::same_as<void>;  // makes a form, loads it, runs OnCreate
  { application.Run(show_mode) } -> std::same_as<int>;     // shows the main form, runs the loop; 0
  { application.Terminate() } -> std::same_as<void>;       // ends the loop as closing the main form does
  { application.Minimize() } -> std::same_as<void>;        // minimizes, then OnMinimize; once
  { application.Restore() } -> std::same_as<void>;         // restores, then OnRestore; once
  { application.OnMinimize } -> std::same_as<TNotifyEvent&>;
  { application.OnRestore } -> std::same_as<TNotifyEvent&>;
  { shown.Title() } -> std::same_as<Text>;                       // what the task bar shows
  { application.setTitle(text) } -> std::same_as<void>;          // only a different title changes it
  { shown.MainForm() } -> std::same_as<TForm*>;                  // the first form created
  { application.HandleException(error) } -> std::same_as<void>;  // box captioned with the title
  { application.ShowFatalError(error) } -> std::same_as<void>;   // box captioned "Anwendungsfehler"
  { shown.wall_clock_now() } -> std::same_as<WallTime>;          // the system's clock, read now
  { shown.system() } -> std::same_as<const System&>;             // the clock, alarms and boxes given
};
static_assert(ApplicationObject<TApplication>);
