// What is Qt's own in a form: a top-level widget, centred once at its first
// showing, that tells the application of its window state.
#pragma once

#include <QWidget>
#include <vector>

#include "shell/platform/form_base.h"

class TLabel;

class TForm : public QWidget, public FormBase {
 public:
  explicit TForm(QWidget* parent = nullptr);

  // At the first showing, the labels take the size of their texts only once
  // the window has been asked for: the window manager frames and maps it
  // while the fonts load, and the first paint still finds every label sized.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class FormBase;

  void centre_once(bool mapped_before);
  std::vector<TLabel*> labels();

  bool centring_pending_ = true;
  bool label_sizes_held_ = false;
};
