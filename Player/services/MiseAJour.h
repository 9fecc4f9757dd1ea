#pragma once
#include <QObject>

class QTimer;

// The update check: the version file is asked for once the first directory
// attempt is over. Owns HorlogeMiseAJour, whose state is its tag: 0 not yet
// armed, 1 checking, 2 announcing. Main thread only.
class TMiseAJour : public QObject {
  Q_OBJECT
 public:
  explicit TMiseAJour(QObject* parent = nullptr);

  // The state: the timer's tag.
  int Etat() const;

 public Q_SLOTS:
  // The end of a directory attempt, good or bad: the first one arms the check.
  void SurDemandeAnnuaireTerminee();

 private:
  QTimer* horlogeMiseAJour_;
};
