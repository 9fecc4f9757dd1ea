/*
 * Blinks the connection label from one timer and two pieces of state. An empty legende_ makes the
 * next tick a lit phase, a filled one a dark phase, and tag_ picks the text. Clignoter and
 * Eteindre switch the blinking, while CommencerAttente borrows the same timer for the directory's
 * wait and FinirAttente gives it back.
 */
#include "EtiquetteErreur.h"

#include "Construction.h"
#include "Horloge.h"

TEtiquetteErreur::TEtiquetteErreur(QObject* parent)
    : QObject(parent),
      horlogeErreurConnexion_(CreerHorloge(this, "HorlogeErreurConnexion", kIntervalleHorlogeParDefautMs)) {
  setObjectName(QStringLiteral("EtiquetteErreur"));
  connect(horlogeErreurConnexion_, &QTimer::timeout, this, &TEtiquetteErreur::HorlogeErreurConnexionTimer);
}

bool TEtiquetteErreur::Clignote() const { return horlogeErreurConnexion_->isActive(); }

QString TEtiquetteErreur::AdresseAide() {
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);
  return site + QStringLiteral("/~antenne/redirection.php?id=help");
}

QString TEtiquetteErreur::LegendeClignotante(int tag) {
  switch (tag) {
    case -1:
      return QStringLiteral("Lecture des\radresses audio...");
    case 0:
      return QStringLiteral("Erreur de connexion\rau site");
    case 1:
      return QStringLiteral("Vérifie ta connexion\ret ton pare-feu");
    default:
      return QString();
  }
}

void TEtiquetteErreur::SurLegende(const QString& legende) { legende_ = legende; }

void TEtiquetteErreur::Clignoter() {
  // Makes the next tick a lit phase, whatever caption was held.
  legende_.clear();
  ChangerTag(2);
  horlogeErreurConnexion_->start();
}

void TEtiquetteErreur::Eteindre() { horlogeErreurConnexion_->stop(); }

void TEtiquetteErreur::CommencerAttente() {
  // Read before the start below, after which it would be true every time.
  clignotaitAvantAttente_ = horlogeErreurConnexion_->isActive();
  tagAvantAttente_ = tag_;
  horlogeErreurConnexion_->start();
  Q_EMIT AideErreurConnexionChange(false);
  HorlogeErreurConnexionTimer();
}

// Needs a CommencerAttente before it: otherwise the saved values are those of an earlier wait, or
// false and -1.
void TEtiquetteErreur::FinirAttente() {
  Q_EMIT AideErreurConnexionChange(true);
  if (clignotaitAvantAttente_)
    horlogeErreurConnexion_->start();
  else
    horlogeErreurConnexion_->stop();
  ChangerTag(tagAvantAttente_);
}

void TEtiquetteErreur::ClicAide() { Q_EMIT AdresseAOuvrir(AdresseAide()); }

void TEtiquetteErreur::HorlogeErreurConnexionTimer() {
  if (!legende_.isEmpty()) {  // dark phase
    legende_.clear();
  } else {  // lit phase
    Q_EMIT ErreurConnexionVisible(true);
    // After a failure the tag goes from 2 to (2 + 1) % 2 = 1, then 0, then 1 again. A tag of -1
    // stays, and its text with it.
    if (tag_ >= 0) ChangerTag((tag_ + 1) % 2);
    legende_ = LegendeClignotante(tag_);
  }
  Q_EMIT LegendeErreurConnexion(legende_);
}

void TEtiquetteErreur::ChangerTag(int tag) {
  if (tag == tag_) return;
  tag_ = tag;
  Q_EMIT EtiquetteErreurConnexionChange(tag);
}
