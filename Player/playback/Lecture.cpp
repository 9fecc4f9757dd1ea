#include "Lecture.h"

#include <QTimer>

#include <utility>

#include "Horloge.h"

namespace {
constexpr int kIntervalleRelanceMs = 30000;
}

TLecture::TLecture(ISonLecture& son, QObject* parent) : TLecture(son, TEnvironnementLecture{}, parent) {}

TLecture::TLecture(ISonLecture& son, TEnvironnementLecture environnement, QObject* parent)
    : QObject(parent),
      son_(son),
      environnement_(std::move(environnement)),
      surveillance_(new TSurveillanceSilence(son, this)),
      decompte_(new TDecompteDemarrage(environnement_.PositionSouris, this)),
      etiquette_(new TEtiquetteErreur(this)),
      horlogeRelanceConnexion_(CreerHorloge(this, "HorlogeRelanceConnexion", kIntervalleRelanceMs)),
      attenteAnnuaire_(CreerHorloge(this, "AttenteAnnuaire", 5000)) {
  setObjectName(QStringLiteral("Lecture"));
  attenteAnnuaire_->setSingleShot(true);
  connect(horlogeRelanceConnexion_, &QTimer::timeout, this, &TLecture::HorlogeRelanceConnexionTimer);
  connect(attenteAnnuaire_, &QTimer::timeout, this, &TLecture::FinAttenteAnnuaire);
  RelierParties();
  surveillance_->DefinirAffichage(affichage_.SpectreVisible, affichage_.PlayVisible);
}

// The parts' news, passed on as the room's own, and what the room does with it.
void TLecture::RelierParties() {
  using S = TSurveillanceSilence;
  connect(surveillance_, &S::SpectreActifChange, this, &TLecture::SpectreActifChange);
  connect(surveillance_, &S::SpectreLu, this, &TLecture::SpectreLu);
  connect(surveillance_, &S::RelanceDemandee, this, &TLecture::Relancer);

  using D = TDecompteDemarrage;
  connect(decompte_, &D::DecompteChange, this, &TLecture::DecompteChange);
  connect(decompte_, &D::AstuceIconeChange, this, &TLecture::AstuceIconeChange);
  connect(decompte_, &D::AnimationIconeChange, this, &TLecture::AnimationIconeChange);
  connect(decompte_, &D::AnnuaireDemande, this, &TLecture::AnnuaireDemande);
  connect(decompte_, &D::Echeance, this, [this] {
    // The countdown has just asked for the directory: a request it started
    // may not be under way yet, whenever the directory hears it.
    if (AnnuaireEnCours() || !AnnuaireRecu())
      AttendreAnnuaire(TAttente::Decompte);
    else
      LancerDecompte();
  });

  using E = TEtiquetteErreur;
  connect(etiquette_, &E::ErreurConnexionVisible, this, &TLecture::ErreurConnexionVisible);
  connect(etiquette_, &E::LegendeErreurConnexion, this, &TLecture::LegendeErreurConnexion);
  connect(etiquette_, &E::EtiquetteErreurConnexionChange, this, &TLecture::EtiquetteErreurConnexionChange);
  connect(etiquette_, &E::AideErreurConnexionChange, this, &TLecture::AideErreurConnexionChange);
  connect(etiquette_, &E::AdresseAOuvrir, this, &TLecture::AdresseAOuvrir);
}

void TLecture::Demarrer() { surveillance_->Demarrer(); }

void TLecture::DefinirVersion(const QString& version) { decompte_->DefinirVersion(version); }

void TLecture::DefinirNuit(bool nuit, const QPoint& positionSourisDemarrage) {
  decompte_->DefinirNuit(nuit, positionSourisDemarrage);
}

// --- the listener's commands

void TLecture::Play(bool ordreFixe) {
  DefinirSuite(TSuite::Aucune);
  LancerPlay(ordreFixe);
}

void TLecture::Pause(bool podcast) {
  DefinirSuite(TSuite::Aucune);
  LancerPause(podcast);
}

void TLecture::Stop() {
  DefinirSuite(TSuite::Aucune);
  LancerStop();
}

void TLecture::RelancerDirect(bool enMuet, bool ordreFixe) {
  DefinirSuite(TSuite::Options);
  ChangerRelanceSilencieuse(true);
  DefinirRelanceEnMuet(enMuet);
  LancerStop();
  LancerPlay(ordreFixe);
}

void TLecture::CommandePodcast() {
  if (!podcastChoisi_) return;
  DefinirSuite(TSuite::Aucune);
  if (!son_.PodcastEnCours() && !arretEnCours_) LancerStop();
  LancerPodcast();  // after a stop's fade-out, which the unit waits for
}

void TLecture::CommandeMenuPlayPause(bool ordreFixe) {
  const TAffichageLecture& a = affichage_;
  const bool podcast = son_.PodcastEnCours();
  if (podcast && a.PodcastPauseVisible && a.PodcastPauseReactive)
    Pause(true);
  else if (podcast && a.PodcastPlayVisible && a.PodcastPlayReactive)
    CommandePodcast();
  else if (a.PlayVisible && a.PlayReactive)
    Play(ordreFixe);
  else if (a.PauseVisible && a.PauseReactive)
    Pause(false);
}

void TLecture::CommandeMenuStop() {
  if (affichage_.StopReactive || son_.PodcastEnCours()) Stop();
}

void TLecture::ClicErreurConnexion() { etiquette_->ClicAide(); }

// --- the commands' steps

void TLecture::LancerPlay(bool ordreFixe) {
  if (arretEnCours_) {
    // The unit keeps one command for after the stop: this one.
    if (std::exchange(podcastEnCours_, false)) affichage_.PodcastPlayReactive = true;
  } else if (son_.PodcastEnCours()) {
    LancerStop();
  }
  AnnulerRelance();
  affichage_.PlayReactive = false;
  Publier();
  Q_EMIT TitreARafraichir();
  // A new connection ends the blinking of the last failure.
  etiquette_->Eteindre();
  // An open stream that no stop is fading out is a paused live stream: the
  // unit resumes it without a connection, and nothing more will come of
  // it. Known before asking, whenever the unit gets the request.
  const bool reprise = !arretEnCours_ && son_.FluxAudio() != 0 && !son_.ArretEnCours();
  connexionEnCours_ = true;
  Q_EMIT ConnexionDemandee(ordreFixe);
  if (reprise && connexionEnCours_) FinirPlay();
}

void TLecture::FinirPlay() {
  connexionEnCours_ = false;
  if (son_.FluxAudio() != 0) {
    DemarrageAutomatique(false);
    ChangerModeLecture(TModeLecture::DirectEnCours);
  } else {
    ChangerModeLecture(TModeLecture::Arrete);
    // A silent reconnection leaves the listener count as it is.
    if (!relanceSilencieuse_) Q_EMIT ConnectesAReinitialiser();
  }
  Q_EMIT TitreARafraichir();
  affichage_.PlayReactive = true;
  Publier();
  TerminerSuite(false);
}

void TLecture::LancerPause(bool podcast) {
  if (arretEnCours_) {  // the stop leaves nothing to mute
    // A command that waits in the unit for the stop's end is dropped there.
    if (connexionEnCours_ || podcastEnCours_) {
      AbandonnerConnexion();
      Publier();
      Q_EMIT PauseDemandee();
    }
    return;
  }
  AnnulerRelance();
  affichage_.PauseReactive = false;
  AbandonnerConnexion();
  Publier();
  Q_EMIT PauseDemandee();
  ChangerModeLecture(podcast ? TModeLecture::PodcastEnPause : TModeLecture::DirectMuet);
}

void TLecture::LancerStop() {
  if (arretEnCours_) {
    // A stop drops what waits in the unit for an earlier one.
    if (connexionEnCours_ || podcastEnCours_) {
      AbandonnerConnexion();
      Publier();
      Q_EMIT ArretDemande();
    }
    return;
  }
  AnnulerRelance();
  affichage_.StopReactive = false;
  AbandonnerConnexion();
  affichage_.SpectreVisible = false;
  Publier();
  Q_EMIT Occupe(true);
  arretEnCours_ = true;
  Q_EMIT ArretDemande();  // its end may come back at once (nothing to fade)
}

void TLecture::SurArretTermine() {
  if (!arretEnCours_) return;  // a stop the unit made for another command
  arretEnCours_ = false;
  Q_EMIT Occupe(false);
  ChangerModeLecture(TModeLecture::Arrete);
  if (!relanceSilencieuse_) {
    Q_EMIT ConnectesAReinitialiser();
    Q_EMIT TitreARafraichir();
  }
}

void TLecture::LancerPodcast() {
  // The unit keeps one command for after a stop: this one.
  if (arretEnCours_ && std::exchange(connexionEnCours_, false)) affichage_.PlayReactive = true;
  AnnulerRelance();
  affichage_.PodcastPlayReactive = false;
  Publier();
  Q_EMIT TitreARafraichir();
  podcastEnCours_ = true;
  Q_EMIT PodcastDemande();
}

void TLecture::SurPodcastLance(bool) {
  podcastEnCours_ = false;
  if (son_.FluxAudio() != 0) {
    DemarrageAutomatique(false);
    ChangerModeLecture(TModeLecture::PodcastEnCours);
  } else {
    ChangerModeLecture(TModeLecture::Arrete);
    Q_EMIT ConnectesAReinitialiser();
  }
  Q_EMIT TitreARafraichir();
  affichage_.PodcastPlayReactive = true;
  Publier();
}

// A pause or a stop cancels the connection under way in the unit, which
// then reports nothing more of it; the Play picture takes clicks again. A
// podcast waiting for a stop is dropped the same way.
void TLecture::AbandonnerConnexion() {
  if (std::exchange(connexionEnCours_, false)) affichage_.PlayReactive = true;
  if (std::exchange(podcastEnCours_, false)) affichage_.PodcastPlayReactive = true;
}

void TLecture::SurConnexionTerminee(bool reussie, bool) {
  // The connection label's state after the attempts: blinking after a
  // failure (the unit emptied its caption), off after a success.
  if (reussie)
    etiquette_->Eteindre();
  else
    etiquette_->Clignoter();
  if (connexionEnCours_) FinirPlay();
}

// --- the automatic steps and what follows them

void TLecture::DefinirSuite(TSuite suite) {
  TerminerSuite(true);
  suite_ = suite;
}

void TLecture::TerminerSuite(bool abandon) {
  switch (std::exchange(suite_, TSuite::Aucune)) {
    case TSuite::Aucune:
      break;
    case TSuite::Relance:
      if (!abandon && !son_.SonActif()) ArmerRelance();
      ChangerRelanceSilencieuse(false);
      surveillance_->Reprendre();
      break;
    case TSuite::Options:
      ChangerRelanceSilencieuse(false);
      DefinirRelanceEnMuet(false);
      break;
    case TSuite::Decompte:
      decompte_->Rearmer();
      break;
  }
}

// A silent reconnection: asked by the watchdog (its ticks wait for the end)
// or by the retry timer.
void TLecture::Relancer() {
  DefinirSuite(TSuite::Relance);
  ChangerRelanceSilencieuse(true);
  LancerStop();
  LancerPlay(true);
}

void TLecture::HorlogeRelanceConnexionTimer() {
  horlogeRelanceConnexion_->stop();
  if (son_.SonActif()) return;
  if (!enLigne_) {  // a tick already on its way: the retry waits for the network
    relanceDifferee_ = true;
    return;
  }
  Relancer();
}

void TLecture::ArmerRelance() {
  if (enLigne_)
    horlogeRelanceConnexion_->start();
  else
    relanceDifferee_ = true;
}

void TLecture::AnnulerRelance() {
  horlogeRelanceConnexion_->stop();
  relanceDifferee_ = false;
}

// --- the network and the machine's wake-up

void TLecture::DefinirEnLigne(bool enLigne) {
  if (enLigne == enLigne_) return;
  enLigne_ = enLigne;
  surveillance_->DefinirEnLigne(enLigne);
  if (!enLigne) {
    // No attempt that cannot succeed, and no failure shown for it.
    if (horlogeRelanceConnexion_->isActive()) {
      horlogeRelanceConnexion_->stop();
      relanceDifferee_ = true;
    }
  } else if (std::exchange(relanceDifferee_, false)) {
    horlogeRelanceConnexion_->start();
  }
}

void TLecture::Reconnecter() {
  if (!enLigne_) return;
  if (mode_ == TModeLecture::DirectMuet) {
    RelancerDirect(true, true);  // it comes back muted
  } else if (mode_ == TModeLecture::DirectEnCours) {
    Relancer();  // the watchdog's own reconnection: retried if it fails
  } else if (horlogeRelanceConnexion_->isActive()) {
    HorlogeRelanceConnexionTimer();
  }
}

void TLecture::PreparerEcouteAuLancement() {
  if (etatEcouteLancement_ != 0) return;
  etatEcouteLancement_ = 1;
  QTimer::singleShot(0, this, &TLecture::PremiereInactivite);
}

bool TLecture::AnnuaireEnCours() const { return environnement_.AnnuaireEnCours && environnement_.AnnuaireEnCours(); }

bool TLecture::AnnuaireRecu() const { return !environnement_.AnnuaireRecu || environnement_.AnnuaireRecu(); }

void TLecture::PremiereInactivite() {
  if (etatEcouteLancement_ != 1) return;
  etatEcouteLancement_ = 2;
  if (AnnuaireEnCours()) {
    // The label reads "Lecture des adresses audio..." while the directory
    // is awaited.
    Q_EMIT Occupe(true);
    etiquette_->CommencerAttente();
    AttendreAnnuaire(TAttente::Lancement);
    return;
  }
  if (son_.FluxAudio() == 0 && !connexionEnCours_) LancerPlay(true);
}

void TLecture::AttendreAnnuaire(TAttente attente) {
  attente_ = attente;
  attenteAnnuaire_->start(DelaiAttenteAnnuaireMs);
}

void TLecture::SurDemandeAnnuaireTerminee() {
  if (attente_ != TAttente::Aucune) FinAttenteAnnuaire();
}

void TLecture::FinAttenteAnnuaire() {
  attenteAnnuaire_->stop();
  const TAttente attente = std::exchange(attente_, TAttente::Aucune);
  if (attente == TAttente::Lancement) {
    etiquette_->FinirAttente();
    Q_EMIT Occupe(false);
    // A Play given during the wait has its connection under way already.
    if (son_.FluxAudio() == 0 && !connexionEnCours_) LancerPlay(true);
  } else if (attente == TAttente::Decompte) {
    LancerDecompte();
  }
}

// --- the start-up countdown

void TLecture::DemarrageAutomatique(bool lancer) { decompte_->DemarrageAutomatique(lancer); }

void TLecture::HorlogeDemarrageAutomatiqueTimer() { decompte_->HorlogeDemarrageAutomatiqueTimer(); }

// The countdown's end, once the directory has answered or been waited for:
// a failed connection is tried again after another 60 seconds.
void TLecture::LancerDecompte() {
  if (son_.FluxAudio() == 0 && !connexionEnCours_) {
    DefinirSuite(TSuite::Decompte);
    LancerPlay(true);
    return;
  }
  decompte_->Rearmer();
}

// --- the connection label

void TLecture::HorlogeErreurConnexionTimer() { etiquette_->HorlogeErreurConnexionTimer(); }

void TLecture::SurLegendeErreurConnexion(const QString& legende) { etiquette_->SurLegende(legende); }

// --- the spectrum and the silence watchdog

void TLecture::DefinirSpectreActif(bool actif) { surveillance_->DefinirFenetreMontree(actif); }

void TLecture::HorlogeSpectrumTimer() { surveillance_->HorlogeSpectrumTimer(); }

// --- the modes and the flags

void TLecture::ChangerModeLecture(TModeLecture mode) {
  if (!AppliquerModeLecture(affichage_, mode, {son_.PodcastEnCours(), relanceEnMuet_, podcastChoisi_})) return;
  mode_ = mode;
  Publier();
  Q_EMIT ModeChange(mode);
}

void TLecture::DefinirPodcastChoisi(bool choisi) {
  podcastChoisi_ = choisi;
  // A podcast just chosen shows its play picture; none chosen, neither picture.
  affichage_.PodcastPlayVisible = choisi;
  affichage_.PodcastPauseVisible = false;
  Publier();
}

void TLecture::Publier() {
  surveillance_->DefinirAffichage(affichage_.SpectreVisible, affichage_.PlayVisible);
  if (affichage_ == affichagePublie_) return;
  const bool spectre = affichage_.SpectreVisible != affichagePublie_.SpectreVisible;
  affichagePublie_ = affichage_;
  Q_EMIT AffichageChange(affichage_);
  if (spectre) Q_EMIT SpectreVisibleChange(affichage_.SpectreVisible);
}

void TLecture::ChangerRelanceSilencieuse(bool silencieuse) {
  if (silencieuse == relanceSilencieuse_) return;
  relanceSilencieuse_ = silencieuse;
  Q_EMIT RelanceChange(relanceSilencieuse_, relanceEnMuet_);
}

void TLecture::DefinirRelanceEnMuet(bool enMuet) {
  if (enMuet == relanceEnMuet_) return;
  relanceEnMuet_ = enMuet;
  Q_EMIT RelanceChange(relanceSilencieuse_, relanceEnMuet_);
}
