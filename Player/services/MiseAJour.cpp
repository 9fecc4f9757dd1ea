#include "MiseAJour.h"

#include <QVariant>

#include "Horloge.h"

TMiseAJour::TMiseAJour(QObject* parent)
    : QObject(parent), horlogeMiseAJour_(CreerHorloge(this, "HorlogeMiseAJour", 10000)) {
  setObjectName(QStringLiteral("MiseAJour"));
}

int TMiseAJour::Etat() const { return horlogeMiseAJour_->property("Tag").toInt(); }

void TMiseAJour::SurDemandeAnnuaireTerminee() {
  if (Etat() != 0) return;
  // 1: checking. The first check runs 10 seconds after the first directory
  // attempt, whatever its outcome.
  horlogeMiseAJour_->setProperty("Tag", 1);
  horlogeMiseAJour_->start();
}
