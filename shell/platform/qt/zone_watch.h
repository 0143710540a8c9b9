// Word that the system's time zone file may have changed.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// Calls `changed` from the event loop whenever the zone file `path` (and the
// file it leads to, if it is a link) is written, touched, replaced or
// removed: a watch (inotify) on the file and on its folder, which wakes the
// program only when something there changes.
class ZoneWatch : public QObject {
 public:
  explicit ZoneWatch(std::function<void()> changed, const QString& path = QStringLiteral("/etc/localtime"),
                     QObject* parent = nullptr);
  ~ZoneWatch() override;
  ZoneWatch(const ZoneWatch&) = delete;
  ZoneWatch& operator=(const ZoneWatch&) = delete;

 private:
  void watch_file();
  void read_events();

  std::function<void()> changed_;
  QByteArray path_;
  QByteArray name_;  // the file's name in its folder
  int inotify_ = -1;
  int file_watch_ = -1;
  int folder_watch_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};
