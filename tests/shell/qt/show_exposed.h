// Showing a window in a test as a person first sees it.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// Shows `window` and returns once the window system has exposed it: once it
// is on the screen and painted.
inline void show_exposed(QWidget& window) {
  window.show();
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
