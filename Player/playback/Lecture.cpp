#include "Lecture.h"

#include <QVariant>

#include "Horloge.h"

namespace {
constexpr int kSecondesCompteARebours = 60;
}

TLecture::TLecture(QObject* parent)
    : QObject(parent),
      horlogeSpectrum_(CreerHorloge(this, "HorlogeSpectrum", 80)),
      horlogeErreurConnexion_(CreerHorloge(this, "HorlogeErreurConnexion", kIntervalleHorlogeParDefautMs)),
      horlogeRelanceConnexion_(CreerHorloge(this, "HorlogeRelanceConnexion", 30000)),
      horlogeDemarrageAutomatique_(CreerHorloge(this, "HorlogeDemarrageAutomatique", kIntervalleHorlogeParDefautMs)) {
  setObjectName(QStringLiteral("Lecture"));
}

void TLecture::Demarrer() { horlogeSpectrum_->start(); }

void TLecture::PreparerEcouteAuLancement() {
  if (etatEcouteLancement_ == 0) etatEcouteLancement_ = 1;
}

void TLecture::PremiereInactivite() {
  if (etatEcouteLancement_ != 1) return;
  etatEcouteLancement_ = 2;
  if (mode_ == TModeLecture::Arrete) Play();
}

void TLecture::Play(bool ordreFixe) {
  horlogeRelanceConnexion_->stop();
  Q_EMIT ConnexionDemandee(ordreFixe);
}

void TLecture::Pause(bool podcast) {
  horlogeRelanceConnexion_->stop();
  Q_EMIT PauseDemandee();
  ChangerMode(podcast ? TModeLecture::PodcastEnPause : TModeLecture::DirectMuet);
}

void TLecture::Stop() {
  horlogeRelanceConnexion_->stop();
  Q_EMIT ArretDemande();
  ChangerMode(TModeLecture::Arrete);
}

void TLecture::SurConnexionTerminee(bool reussie, bool) {
  if (reussie) {
    horlogeErreurConnexion_->stop();
    DemarrageAutomatique(false);
    ChangerMode(TModeLecture::DirectEnCours);
    return;
  }
  // The sound unit left the label empty; its tag 2 makes the blinking start
  // on "Vérifie ta connexion".
  Q_EMIT EtiquetteErreurConnexionChange(2);
  horlogeErreurConnexion_->start();
  ChangerMode(TModeLecture::Arrete);
}

void TLecture::DemarrageAutomatique(bool lancer) {
  if (lancer) {
    horlogeDemarrageAutomatique_->setProperty("Tag", kSecondesCompteARebours);
    horlogeDemarrageAutomatique_->start();
    return;
  }
  if (!horlogeDemarrageAutomatique_->isActive()) return;
  horlogeDemarrageAutomatique_->stop();
  Q_EMIT AnnuaireDemande(false);
}

void TLecture::ChangerMode(TModeLecture mode) {
  mode_ = mode;
  Q_EMIT ModeChange(mode);
}

void TLecture::DefinirRelanceEnMuet(bool enMuet) {
  if (enMuet == relanceEnMuet_) return;
  relanceEnMuet_ = enMuet;
  Q_EMIT RelanceChange(relanceSilencieuse_, relanceEnMuet_);
}

void TLecture::CommandePodcast() {
  // A podcast open (playing or paused) is resumed; anything else stops first.
  if (mode_ != TModeLecture::PodcastEnCours && mode_ != TModeLecture::PodcastEnPause) Stop();
  horlogeRelanceConnexion_->stop();
  Q_EMIT PodcastDemande();
}

void TLecture::SurPodcastLance(bool reussi) {
  if (reussi) {
    DemarrageAutomatique(false);
    ChangerMode(TModeLecture::PodcastEnCours);
    return;
  }
  ChangerMode(TModeLecture::Arrete);
  Q_EMIT ConnectesAReinitialiser();
}

void TLecture::DefinirPodcastChoisi(bool choisi) { podcastChoisi_ = choisi; }
