#pragma once
#include <QString>
#include <QStringList>

#include "FenetreSon.h"
#include "MoteurAudio.h"
#include "UniteSon.h"

// Stands in for the main window: holds the values the player reads and
// records what it does to the controls and timers.
class FenetreEssai final : public IFenetreSon {
 public:
  // values the player reads
  int volume = 100;
  bool relanceSilencieuse = false;
  bool relanceEnMuet = false;
  bool applicationCachee = false;
  int dureeTampon = 1000;
  QString fichierIni;
  QStringList listeAdresses;
  QStringList listeAdressesSecours;

  // what the player did
  bool erreurConnexionVisible = false;
  QString legendeErreur = QStringLiteral("?");
  QStringList legendesErreur;  // every caption, in order
  int etiquetteErreur = -1;
  QString legendeConnectes = QStringLiteral("?");
  bool horlogeErreur = false;
  int intervalleConnectes = 0;
  bool horlogePodcast = false;
  int reinitialisationsBarre = 0;
  int maximumBarre = -1;
  int positionBarre = -1;
  int curseurOccupe = 0;  // busy cursors shown minus restored

  void CurseurOccupe(bool occupe) override { curseurOccupe += occupe ? 1 : -1; }
  bool ApplicationCachee() const override { return applicationCachee; }
  void AfficherErreurConnexion(bool visible) override { erreurConnexionVisible = visible; }
  void LegendeErreurConnexion(const QString& legende) override {
    legendeErreur = legende;
    legendesErreur << legende;
  }
  void EtiquetteErreurConnexion(int tag) override { etiquetteErreur = tag; }
  void LegendeNombreConnectes(const QString& legende) override { legendeConnectes = legende; }
  bool HorlogeErreurConnexionActive() const override { return horlogeErreur; }
  void ActiverHorlogeErreurConnexion(bool active) override { horlogeErreur = active; }
  void IntervalleHorlogeCheckConnectes(int ms) override { intervalleConnectes = ms; }
  void ActiverHorlogePodcast(bool active) override { horlogePodcast = active; }
  void ReinitialiserBarrePodcast() override { ++reinitialisationsBarre; }
  void PreparerBarrePodcast(int maximum) override { maximumBarre = maximum; }
  void PositionBarrePodcast(int secondes) override { positionBarre = secondes; }
  int Volume() const override { return volume; }
  bool RelanceSilencieuse() const override { return relanceSilencieuse; }
  bool RelanceEnMuet() const override { return relanceEnMuet; }
  int DureeTampon() const override { return dureeTampon; }
  QString FichierIni() const override { return fichierIni; }
  QStringList ListeAdresses() const override { return listeAdresses; }
  QStringList ListeAdressesSecours() const override { return listeAdressesSecours; }
};

// Points the player at a stand-in window, with the player's shared state
// reset, and undoes it (the engine released) at the end of a test.
inline void BrancherFenetreEssai(FenetreEssai& fenetre) {
  DefinirFenetreSon(&fenetre);
  TamponNormal = true;
  Muet = false;
  DefinirMusiqueEnCours({});
}

inline void DebrancherFenetreEssai() {
  ArreterSon();
  DefinirFenetreSon(nullptr);
  BASS_Free();
}
