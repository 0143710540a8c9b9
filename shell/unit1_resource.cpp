// TForm1's form resource. Its layout, controls and their texts come from
// unit1.ui (through uic on Qt, form_from_ui.py on Windows); the timer and the
// two event bindings, which a layout file cannot state, are added here.
#include "shell/platform/errors.h"
#include "shell/unit1.h"
#include "ui_unit1.h"

void load_form_resource(TForm1& form) {
  Ui::TForm1 layout;
  layout.setupUi(&form);
  form.Label1 = layout.Label1;
  form.Label2 = layout.Label2;
  form.StaticText1 = layout.StaticText1;
  form.Label3 = layout.Label3;
  form.Label4 = layout.Label4;
  form.resource_loaded();

  form.OnCreate = [&form](TObject* sender) { form.FormCreate(sender); };
  form.Timer1 = new TTimer(&form);
  apply_stored("Timer1", "OnTimer",
               [&form] { form.Timer1->setOnTimer([&form](TObject* sender) { form.Timer1Timer(sender); }); });
}
