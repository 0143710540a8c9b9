// A fresh application with its main window shown normally, on the real
// system, as the Win32 layer's tests start from.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "shell/platform/application.h"
#include "shell/unit1.h"

class ShownMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    application = std::make_unique<TApplication>();
    application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    form = Form1->Handle();
    app = GetWindow(form, GW_OWNER);
  }
  void TearDown() override {
    application.reset();
    Form1 = nullptr;
  }

  std::unique_ptr<TApplication> application;
  HWND app = nullptr;  // the application window, which owns the main window
  HWND form = nullptr;
};
