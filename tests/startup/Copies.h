#pragma once
// Starts real copies of the program in the test's private home.
#include "AccueilTemporaire.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>
#include <vector>

namespace amp::test {

inline QString Programme() { return CheminConstruit("Player/startup/ampliphonie"); }
inline QString AutreVersion() { return CheminConstruit("tests/startup/ampliphonie-autre-version"); }
inline QString CopieOccupee() { return CheminConstruit("tests/startup/ampliphonie-occupee"); }

inline QString FichierReglages() {
  return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Ampliphonie le Player/Ampliphonie le Player.ini";
}

inline void EcrireReglages(const QByteArray& contenu) {
  QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Ampliphonie le Player");
  QFile f(FichierReglages());
  if (f.open(QIODevice::WriteOnly)) f.write(contenu);
}

inline QByteArray LireReglages() {
  QFile f(FichierReglages());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString Socket(const QString& version) {
  return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/TFicheAmpliphonie Ampliphonie le Player " + version;
}

// The window of a copy was created: it counts its starts then.
inline bool FenetreCreee() { return LireReglages().contains("\nLancements="); }

// Polls a condition for at most ms milliseconds.
template <typename F>
bool Attendre(F condition, int ms = 10000) {
  QDeadlineTimer echeance(ms);
  while (!echeance.hasExpired()) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return condition();
}

// The copies a test started; killed at the end of the test whatever happens.
class Copies {
 public:
  QProcess& Lancer(const QString& programme, const QStringList& arguments = {},
                   const QString& station = "http://127.0.0.1:9") {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AMPLIPHONIE_STATION_URL", station);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(programme, arguments);
    p->waitForStarted(10000);
    processus_.push_back(std::move(p));
    return *processus_.back();
  }
  void Arreter() {
    for (auto& p : processus_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    processus_.clear();
  }
  ~Copies() { Arreter(); }

 private:
  std::vector<std::unique_ptr<QProcess>> processus_;
};

// Every start-up test begins and ends with no settings file and no socket
// of either version: the copies it started are killed first, and a killed
// copy leaves its socket behind.
class EssaiDemarrage : public ::testing::Test {
 protected:
  void SetUp() override { Nettoyer(); }
  void TearDown() override {
    copies.Arreter();
    Nettoyer();
  }
  static void Nettoyer() {
    QFile::remove(FichierReglages());
    for (const char* version : {"1.0", "1.1"}) QFile::remove(Socket(version));
  }

  Copies copies;
};

}  // namespace amp::test
