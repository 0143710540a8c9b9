#include "shell/platform/qt/zone_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cstring>

// The file is watched through the link (its target's own writes and
// attribute changes; being replaced by a rename shows as its link count
// dropping), the folder for the link itself being replaced or removed. After
// every event the file is watched anew, so a replaced target is followed.
ZoneWatch::ZoneWatch(std::function<void()> changed, const QString& path, QObject* parent)
    : QObject(parent),
      changed_(std::move(changed)),
      path_(QFile::encodeName(path)),
      name_(QFile::encodeName(QFileInfo(path).fileName())) {
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return;
  folder_watch_ = inotify_add_watch(inotify_, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR);
  watch_file();
  notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { read_events(); });
}

ZoneWatch::~ZoneWatch() {
  if (inotify_ >= 0) close(inotify_);
}

void ZoneWatch::watch_file() {
  file_watch_ = inotify_add_watch(inotify_, path_.constData(),
                                  IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
}

void ZoneWatch::read_events() {
  // Aligned for inotify_event; holds several events with their names.
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  for (;;) {
    const ssize_t length = read(inotify_, buffer, sizeof buffer);
    if (length <= 0) break;  // EAGAIN: all read
    for (const char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      const bool in_folder = event->wd == folder_watch_ && event->len > 0;
      if (!in_folder || std::strcmp(event->name, name_.constData()) == 0) changed = true;
      at += sizeof(inotify_event) + event->len;
    }
  }
  if (!changed) return;
  watch_file();
  changed_();
}
