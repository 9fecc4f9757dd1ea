#pragma once
#include <QWidget>

// The one window of the player. For now an empty frameless window carrying
// the program's title; its skin and controls come with it later.
class TFicheAmpliphonie : public QWidget {
  Q_OBJECT
 public:
  TFicheAmpliphonie(const QString& titreLogiciel, const QString& fichierIni, QWidget* parent = nullptr);

  // A second copy of the program asked this one to show itself.
  void ReveilDemande();

 Q_SIGNALS:
  // Emitted once the wake-up has been handled (for whoever listens).
  void Reveille();
};
