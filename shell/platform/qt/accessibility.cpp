#include "shell/platform/qt/accessibility.h"

#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>
#include <utility>

#include "shell/platform/qt/controls.h"
#include "shell/platform/qt/form.h"

namespace {

const PlatformForm* main_form = nullptr;

// Qt names the application after the program file ("kelvaron"); a screen
// reader names it as the window does.
class AccessibleApplication : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && main_form != nullptr) return main_form->designed_caption();
    return QAccessibleApplication::text(kind);
  }
};

// The controls carry no meta-object of their own, so Qt asks for each under
// the name of the Qt class it derives from ("QWidget", "QLabel"), and would
// take a form for a plain client area (a "filler" on AT-SPI, with no title
// for "read the title" to find) and the heading for one more label.
QAccessibleInterface* accessible_for(const QString& class_name, QObject* object) {
  if (object == qApp && class_name == QLatin1String("QApplication")) return new AccessibleApplication;
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (dynamic_cast<PlatformForm*>(widget) != nullptr) return new QAccessibleWidget(widget, QAccessible::Window);
  if (const auto* label = dynamic_cast<PlatformLabel*>(widget); label != nullptr && label->heading())
    return new QAccessibleWidget(widget, QAccessible::Heading);
  return nullptr;
}

}  // namespace

void install_accessibility() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  QAccessible::installFactory(accessible_for);
}

void name_application_after(const PlatformForm& form) { main_form = &form; }

void show_only_with_text(QWidget& label, const QString& text) { label.setVisible(!text.isEmpty()); }
