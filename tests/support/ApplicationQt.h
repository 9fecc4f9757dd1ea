#pragma once
// Including this header gives the test program one QApplication, created
// before its first test and destroyed after its last.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace amp::test {

class EnvironnementQt : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    appli_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { appli_.reset(); }

 private:
  std::unique_ptr<QApplication> appli_;
};

inline const auto* const kEnvironnementQt = ::testing::AddGlobalTestEnvironment(new EnvironnementQt);

}  // namespace amp::test
