#pragma once
// The Qt application object that text output needs (fonts): made at the first call, removed
// when the test program ends.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

class TGuiApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QGuiApplication::instance() == nullptr) FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FName[14] = "test_displays";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QGuiApplication> FApp;
};

inline void EnsureGuiApplication() {
  static TGuiApplicationEnvironment* const Environment = [] {
    auto* E = new TGuiApplicationEnvironment;  // owned by GoogleTest from here on
    ::testing::AddGlobalTestEnvironment(E);
    E->SetUp();
    return E;
  }();
  static_cast<void>(Environment);
}
