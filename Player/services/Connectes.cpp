#include "Connectes.h"

#include "Horloge.h"

TConnectes::TConnectes(QObject* parent)
    : QObject(parent),
      horlogeCheckConnectes_(CreerHorloge(this, "HorlogeCheckConnectes", kIntervalleHorlogeParDefautMs)),
      horlogeMessageDefilant_(CreerHorloge(this, "HorlogeMessageDefilant", 150)) {
  setObjectName(QStringLiteral("Connectes"));
}

void TConnectes::Demarrer() { horlogeCheckConnectes_->start(); }

void TConnectes::ChangerIntervalle(int millisecondes) { horlogeCheckConnectes_->setInterval(millisecondes); }

void TConnectes::Reinitialiser() {
  horlogeMessageDefilant_->stop();
  if (!messageEnCours_.isEmpty()) {
    messageEnCours_.clear();
    Q_EMIT MessageChange(messageEnCours_);
  }
  AfficherNombre(QString());
}

void TConnectes::AfficherNombre(const QString& texte) {
  nombre_ = texte;
  Q_EMIT NombreChange(nombre_);
}

void TConnectes::AfficherMessage(const QString& valeur) {
  if (valeur == messageEnCours_) return;
  messageEnCours_ = valeur;
  Q_EMIT MessageChange(messageEnCours_);
}

void TConnectes::SurConnexionTerminee(bool, bool silencieuse) {
  if (!silencieuse) AfficherNombre(QString());
  horlogeCheckConnectes_->setInterval(1000);
}
