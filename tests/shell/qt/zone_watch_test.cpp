// The watch on the zone file calls at every change of the kind that the C
// library's own check can miss, and follows the file when it is replaced.
#include "shell/platform/qt/zone_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace kelvaron::test {
namespace {

void write_file(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // in place: the same inode
  file.write(content);
  // Cuts off the tail of a longer earlier content: "Berlin 3" writes 8 bytes over the 16 of
  // "Berlin 2, longer".
  file.resize(content.size());
}

TEST(ZoneWatchTest, CallsAtEveryChangeOfTheZoneFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString zones = folder.filePath(QStringLiteral("zoneinfo"));
  ASSERT_TRUE(QDir().mkpath(zones));
  const QString berlin = zones + QStringLiteral("/Berlin"), tokyo = zones + QStringLiteral("/Tokyo");
  write_file(berlin, "Berlin 1");
  write_file(tokyo, "Tokyo 1");
  const QString localtime = folder.filePath(QStringLiteral("localtime"));
  ASSERT_EQ(symlink(berlin.toLocal8Bit().constData(), localtime.toLocal8Bit().constData()), 0);

  int calls = 0;
  ZoneWatch watch([&calls] { ++calls; }, localtime);
  // The steps build on each other and must keep their order: once the link is swapped it leads to
  // Tokyo, so the later steps change that file and no longer Berlin.
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the zone rewritten in place", [&] { write_file(berlin, "Berlin 2, longer"); }},
      {"its old modification time given back",
       [&] {
         // Read before the rewrite, which moves the modification time on; utime then puts it back
         // in whole seconds, so a check of those seconds alone sees nothing new.
         struct stat before {};
         ASSERT_EQ(stat(berlin.toLocal8Bit().constData(), &before), 0);
         write_file(berlin, "Berlin 3");
         const utimbuf times{before.st_atime, before.st_mtime};
         ASSERT_EQ(utime(berlin.toLocal8Bit().constData(), &times), 0);
       }},
      {"the link swapped for one to another zone",
       [&] {
         // symlink fails on a name that exists, so the new link is made beside the old one and
         // renamed over it; localtime is never missing in between.
         const QString swapped = folder.filePath(QStringLiteral("localtime.new"));
         ASSERT_EQ(symlink(tokyo.toLocal8Bit().constData(), swapped.toLocal8Bit().constData()), 0);
         ASSERT_EQ(std::rename(swapped.toLocal8Bit().constData(), localtime.toLocal8Bit().constData()), 0);
       }},
      {"the new zone rewritten in place: the watch followed the link", [&] { write_file(tokyo, "Tokyo 2"); }},
      {"the zone file replaced by a rename, as a package update does",
       [&] {
         // The rename puts another inode at the path, which write_file on tokyo would not; the
         // next step then needs a watch on the new file.
         const QString fresh = zones + QStringLiteral("/Tokyo.new");
         write_file(fresh, "Tokyo 3");
         ASSERT_EQ(std::rename(fresh.toLocal8Bit().constData(), tokyo.toLocal8Bit().constData()), 0);
       }},
      {"the replaced file rewritten in place", [&] { write_file(tokyo, "Tokyo 4"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    calls = 0;
    step.change();
    // Five seconds is the limit, not the usual wait: the loop below ends with the first call.
    const QDeadlineTimer deadline(5000);
    while (calls == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GT(calls, 0);
  }
}

}  // namespace
}  // namespace kelvaron::test
