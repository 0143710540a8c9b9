/*
 * Counts title changes on a form and notes paints of a label through one event filter, which
 * returns false so that both widgets still handle their events.
 */
#include "tests/shell/common/native_probe.h"

#include <QEvent>

#include "shell/platform/controls.h"
#include "shell/platform/form.h"
#include "tests/shell/qt/show_exposed.h"

// X11 task bars read the icon name and the title; Qt repaints a label at
// once (repaint(), no pending area).
struct NativeProbe::Watch : QObject {
  Watch(TForm& form, TLabel& label) : form(form), label(label) {
    form.installEventFilter(this);
    label.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &form && (type == QEvent::IconTextChange || type == QEvent::WindowTitleChange)) ++title_changes;
    if (watched == &label && type == QEvent::Paint) repainted = true;
    return false;
  }
  TForm& form;
  TLabel& label;
  int title_changes = 0;
  bool repainted = false;
};

NativeProbe::NativeProbe(TForm& main_form, TLabel& label) : watch_(std::make_unique<Watch>(main_form, label)) {}

NativeProbe::~NativeProbe() = default;

// Showing the form can itself paint the label, so pending events are drained before the flag is
// cleared; title_changes keeps its count.
void NativeProbe::show_main_form() {
  show_exposed(watch_->form);
  QCoreApplication::processEvents();
  watch_->repainted = false;
}

int NativeProbe::title_changes() const { return watch_->title_changes; }

// Reading clears the flag, so a second call returns false unless another paint came between.
bool NativeProbe::label_repainted() { return std::exchange(watch_->repainted, false); }
