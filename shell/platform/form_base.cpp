/*
 * Runs the creation hook; its exceptions never reach CreateForm.
 */
#include "shell/platform/form_base.h"

#include "shell/platform/errors.h"
#include "shell/platform/form.h"

void FormBase::DoCreate() {
  if (!OnCreate) return;
  catch_and_report([this] { OnCreate(static_cast<TForm*>(this)); });
}
