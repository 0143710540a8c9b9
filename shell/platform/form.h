// The window layer's forms, on the platform being built for, checked against
// what the program and the entries use of them.
#pragma once

#include <concepts>

#ifdef _WIN32
#include "shell/platform/win32/form.h"
#else
#include "shell/platform/qt/form.h"
#endif

// Each member's contract stands at its declaration in form_base.h.
template <class F>
concept Form = std::derived_from<F, TObject> && std::derived_from<F, FormBase> && std::default_initializable<F> &&
    requires(F& form, const F& shown) {
  { form.OnCreate } -> std::same_as<TNotifyEvent&>;  // the creation hook
  { form.DoCreate() } -> std::same_as<void>;         // runs it, reporting its error
  { shown.caption() } -> std::same_as<const Text&>;  // the designed title-bar text
  { form.resource_loaded() } -> std::same_as<void>;  // completes the loaded form
};
static_assert(Form<TForm>);
