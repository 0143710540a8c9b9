// Centring a window on the desktop, frame included, once at its first showing.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The client area's top-left corner (device-independent pixels) that puts a
// window of client size `client` (device-independent pixels) in the frame
// `frame` (device pixels) at the centre of `desktop` (device-independent
// pixels, all screens together), never above or left of it. Reckoned in
// device pixels, `ratio` to an independent one, the halves rounded toward
// zero; at a ratio of 1 the halves are exact.
QPoint centred_client_position(const QRect& desktop, const QSize& client, const QMargins& frame, qreal ratio);

// The decisions of centring a newly shown window by the frame the window
// manager puts around it, one look at the window at a time. The frame is
// known only once the manager has framed the window, so the window is placed
// by its client area first and again once the frame is known. The wait ends
// when the window has stayed at the centre for a few looks, as soon as
// anyone else moves it, or when no frame is announced in time.
class CentringWait {
 public:
  struct Look {
    std::optional<QMargins> frame;  // as the window manager announces it; none yet
    QPoint position;                // where the client area is (device-independent pixels)
  };
  struct Step {
    std::optional<QPoint> place_at;  // where to put the client area now, if anywhere
    bool done = false;
  };

  static constexpr int looks_to_settle = 3;
  static constexpr int looks_without_frame = 25;
  static constexpr int placements = 5;

  // `centre` gives the position for a frame (see centred_client_position);
  // `ratio` is the size of a device-independent pixel in device pixels.
  CentringWait(std::function<QPoint(const QMargins& frame)> centre, qreal ratio)
      : centre_(std::move(centre)), ratio_(ratio) {}

  Step look(const Look& now);

 private:
  Step place(QPoint position);
  bool placed_by_us(const Look& now) const;

  std::function<QPoint(const QMargins&)> centre_;
  qreal ratio_;
  bool looked_ = false;
  std::optional<QPoint> target_;  // the centre for the frame last announced
  std::vector<QPoint> ours_;      // every place we put the window, and the centres it was seen at
  bool heeded_ = false;           // the manager has been seen to keep the window where it is put
  int settled_ = 0;               // looks in a row at the target
  int frameless_looks_ = 0;
  int placements_ = 0;  // with the frame known
};

// Centres `window` at its first showing: places it at once by what is known,
// then, where the window manager announces frames (X11), looks again every
// 20 ms until CentringWait is done.
class Centring : public QObject {
 public:
  explicit Centring(QWidget& window);
  // `mapped_before`: the window has been mapped before (shown minimized),
  // so the window manager may have framed it; otherwise it is about to be.
  void start(bool mapped_before);

 private:
  bool maximized_or_full_screen() const;
  void look();
  void step(const CentringWait::Step& step);
  QPoint centre(const QMargins& frame) const;
  void place(QPoint position);

  QWidget& window_;
  CentringWait wait_;
  QTimer timer_;
  bool check_announcement_ = false;  // at the next look, whether frames are announced at all
};
