// The Qt form part: a top-level widget.
//
// Implemented: the window, its fixed size, centring by the frame the window
// manager puts around it (centring.h), the labels measured at the first
// exposure; its showings and window-state changes reported to FormEvents.
// Differs: a close is Qt's own (the last window closed ends the loop).
#pragma once

#include <QWidget>
#include <vector>

#include "shell/platform/platform_parts.h"

class PlatformApplication;
class PlatformLabel;

class PlatformForm : public QWidget {
 public:
  explicit PlatformForm(FormEvents& events);

  void attach(PlatformApplication&) {}
  // The window title the resource gave, kept once complete.
  Text designed_caption() const { return caption_.isNull() ? windowTitle() : caption_; }
  void complete();
  void centre(bool mapped_before);

  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::vector<PlatformLabel*> labels();

  FormEvents& events_;
  QString caption_;
  bool label_sizes_held_ = false;
};

static_assert(FormPlatform<PlatformForm, PlatformApplication>);
