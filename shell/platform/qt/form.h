// What is Qt's own in a form: a top-level widget, centred once at its first
// showing, that tells the application of its window state.
#pragma once

#include <QWidget>

#include "shell/platform/form_base.h"

class TForm : public QWidget, public FormBase {
 public:
  explicit TForm(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void centre_once(bool mapped_before);

  bool centring_pending_ = true;
};
