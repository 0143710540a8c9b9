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

  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class FormBase;

  void centre_once(bool mapped_before);
  std::vector<TLabel*> labels();

  bool centring_pending_ = true;
  bool label_sizes_held_ = false;
};
