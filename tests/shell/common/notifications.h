// Counts an application's minimize and restore notifications, each checked
// to come with the application as sender.
#pragma once

#include <gtest/gtest.h>

#include "shell/platform/application.h"

namespace kelvaron::test {

struct Notifications {
  // Binds the counting handlers; what was bound before is replaced.
  void count(TApplication& application) {
    application.OnMinimize = [this, &application](TObject* sender) {
      EXPECT_EQ(sender, &application);
      ++minimizes;
    };
    application.OnRestore = [this, &application](TObject* sender) {
      EXPECT_EQ(sender, &application);
      ++restores;
    };
  }

  int minimizes = 0;
  int restores = 0;
};

}  // namespace kelvaron::test
