// A top-level window built from a form resource.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "shell/platform/qt/errors.h"

class TForm : public QWidget {
 public:
  explicit TForm(QWidget* parent = nullptr);

  // The title-bar text the form was designed with. The window title itself
  // may carry another text while the window is minimized (see TApplication).
  const QString& caption() const { return caption_; }

  TNotifyEvent OnCreate;

  // Runs OnCreate; an error it raises is reported and the rest of it skipped.
  void DoCreate();

 protected:
  // Completes the form once its resource is applied: takes the caption and
  // the client size from it, fixes the size and sizes the text controls.
  void resource_loaded();

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void centre_once(bool mapped_before);

  QString caption_;
  bool centring_pending_ = true;
};
