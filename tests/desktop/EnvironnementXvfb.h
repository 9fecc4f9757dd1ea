#pragma once
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "ServeurX.h"

// A test program's X11 desktop: an Xvfb of its own, started before the
// tests, with the application on Qt's xcb platform. Without Xvfb the tests
// skip with Raison().
class EnvironnementXvfb : public ::testing::Environment {
 public:
  // `nom`: the program's name, as argv[0] of its application.
  explicit EnvironnementXvfb(const char* nom) : nom_(nom) {}

  void SetUp() override {
    raison_ = LancerXvfb(serveur_);
    if (!raison_.empty()) return;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char* argv[] = {nom_.data(), nullptr};
    appli_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    appli_.reset();
    serveur_.Arreter();
  }
  const std::string& Raison() const { return raison_; }

 private:
  std::string nom_;
  std::string raison_;
  ProcessusEnfant serveur_;
  std::unique_ptr<QApplication> appli_;
};
