#pragma once
#include <QString>
#include <QStringList>

// What the live stream player reaches of the main window: a few controls and
// timers, and values the window owns. The window implements it; a program
// without a window (the command-line player, tests) gives its own.
// Called on the main thread only.
class IFenetreSon {
 public:
  virtual ~IFenetreSon() = default;

  // The busy cursor on, or the normal cursor back.
  virtual void CurseurOccupe(bool occupe) = 0;
  // The tray component's flag: the window is hidden in the notification area.
  virtual bool ApplicationCachee() const = 0;

  // The connection label: visibility, caption (repainted at once), tag.
  virtual void AfficherErreurConnexion(bool visible) = 0;
  virtual void LegendeErreurConnexion(const QString& legende) = 0;
  virtual void EtiquetteErreurConnexion(int tag) = 0;
  virtual void LegendeNombreConnectes(const QString& legende) = 0;

  virtual bool HorlogeErreurConnexionActive() const = 0;
  virtual void ActiverHorlogeErreurConnexion(bool active) = 0;
  virtual void IntervalleHorlogeCheckConnectes(int ms) = 0;

  // The podcast seek bar and its timer.
  virtual void ActiverHorlogePodcast(bool active) = 0;
  virtual void ReinitialiserBarrePodcast() = 0;
  // Maximum of the bar (seconds), bar enabled, the end caption written.
  virtual void PreparerBarrePodcast(int maximumSecondes) = 0;
  virtual void PositionBarrePodcast(int secondes) = 0;

  // Values owned by the window.
  virtual int Volume() const = 0;                 // 0..100
  virtual bool RelanceSilencieuse() const = 0;
  virtual bool RelanceEnMuet() const = 0;
  virtual int DureeTampon() const = 0;            // ms, 0..5000
  virtual QString FichierIni() const = 0;         // empty: no settings file
  virtual QStringList ListeAdresses() const = 0;
  virtual QStringList ListeAdressesSecours() const = 0;
};

// The answers of a program without a window: no controls, no timers, the
// defaults of the window's values. A front end overrides what it shows.
class FenetreAbsente : public IFenetreSon {
 public:
  void CurseurOccupe(bool) override {}
  bool ApplicationCachee() const override { return true; }
  void AfficherErreurConnexion(bool) override {}
  void LegendeErreurConnexion(const QString&) override {}
  void EtiquetteErreurConnexion(int) override {}
  void LegendeNombreConnectes(const QString&) override {}
  bool HorlogeErreurConnexionActive() const override { return false; }
  void ActiverHorlogeErreurConnexion(bool) override {}
  void IntervalleHorlogeCheckConnectes(int) override {}
  void ActiverHorlogePodcast(bool) override {}
  void ReinitialiserBarrePodcast() override {}
  void PreparerBarrePodcast(int) override {}
  void PositionBarrePodcast(int) override {}
  int Volume() const override { return 100; }
  bool RelanceSilencieuse() const override { return false; }
  bool RelanceEnMuet() const override { return false; }
  int DureeTampon() const override { return 5000; }
  QString FichierIni() const override { return {}; }
  QStringList ListeAdresses() const override { return {}; }
  QStringList ListeAdressesSecours() const override { return {}; }
};
