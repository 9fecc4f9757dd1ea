#pragma once
// The program's window for a test: a settings folder of its own
// (XDG_CONFIG_HOME) and the station's address in the environment, both put
// back as they were once the window and its preferences are gone.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

#include "FicheAmpliphonie.h"
#include "Preferences.h"

namespace amp::test {

// An environment variable as it was before the test, put back at the end.
class VariableGardee {
 public:
  explicit VariableGardee(const char* nom)
      : nom_(nom), existait_(qEnvironmentVariableIsSet(nom)), valeur_(qgetenv(nom)) {}
  ~VariableGardee() {
    if (existait_)
      qputenv(nom_, valeur_);
    else
      qunsetenv(nom_);
  }
  VariableGardee(const VariableGardee&) = delete;
  VariableGardee& operator=(const VariableGardee&) = delete;

 private:
  const char* nom_;
  bool existait_;
  QByteArray valeur_;
};

class FenetreEssai {
 public:
  FenetreEssai() { qputenv("XDG_CONFIG_HOME", Dossier.path().toLocal8Bit()); }

  // The window of a program whose station is at `station`, reading the
  // settings file `ini` (by default "reglages.ini" in the folder); a window
  // made before goes first.
  TFicheAmpliphonie& Creer(const QByteArray& station,
                           const QString& titre = QStringLiteral("Ampliphonie le Player 2.0"),
                           const QString& ini = QString()) {
    qputenv("AMPLIPHONIE_STATION_URL", station);
    Fenetre.reset();
    Preferences = std::make_unique<TPreferences>(ini.isEmpty() ? Ini() : ini);
    Fenetre = std::make_unique<TFicheAmpliphonie>(titre, *Preferences);
    return *Fenetre;
  }
  QString Ini() const { return Dossier.path() + QStringLiteral("/reglages.ini"); }
  template <class T>
  T* C(const char* nom) const {
    return Fenetre->findChild<T*>(QString::fromLatin1(nom));
  }

 private:
  // Put back last, after the window is gone.
  VariableGardee config_{"XDG_CONFIG_HOME"};
  VariableGardee station_{"AMPLIPHONIE_STATION_URL"};

 public:
  QTemporaryDir Dossier;
  std::unique_ptr<TPreferences> Preferences;
  std::unique_ptr<TFicheAmpliphonie> Fenetre;
};

}  // namespace amp::test
