#include "Lecture.h"

#include <utility>

#include "Construction.h"
#include "Horloge.h"
#include "Noms.h"
#include "Outils.h"

namespace {

constexpr int kSecondesCompteARebours = 60;
constexpr int kIntervalleSpectrumMs = 80;
// While the window is hidden nothing is drawn, and the watchdog alone needs
// the ticks: five times fewer wake-ups of the program for a long listening
// session in the notification area. The engine's answer covers every sample
// played since the previous tick, so no sound falls between two of them;
// silence is still judged after about 5 seconds (the 13th silent tick, 5.2 s)
// and a stopped channel within 0.4 s.
constexpr int kIntervalleSpectrumCacheMs = 400;
constexpr int kIntervalleRelanceMs = 30000;
constexpr double kSilenceAvantRelanceMs = 5000;

const QString& LegendeClignotante(int tag) {
  static const QString lecture = QStringLiteral("Lecture des\radresses audio...");
  static const QString site = QStringLiteral("Erreur de connexion\rau site");
  static const QString pareFeu = QStringLiteral("Vérifie ta connexion\ret ton pare-feu");
  static const QString aucune;
  switch (tag) {
    case -1:
      return lecture;
    case 0:
      return site;
    case 1:
      return pareFeu;
    default:
      return aucune;
  }
}

}  // namespace

QString AstuceProgramme(const QString& version) {
  const QString nom = QString::fromUtf8(kNomProgramme);
  return version.isEmpty() ? nom : nom + u' ' + version;
}

QString AstuceDecompte(const QString& version, int secondes) {
  return AstuceProgramme(version) + QStringLiteral("\r\r") +
         QStringLiteral("Connexion automatique dans %1 seconde").arg(secondes) +
         (secondes > 1 ? QStringLiteral("s") : QString()) + QStringLiteral("\rClique sur l'icône pour annuler");
}

TLecture::TLecture(ISonLecture& son, QObject* parent)
    : QObject(parent),
      son_(son),
      horlogeSpectrum_(CreerHorloge(this, "HorlogeSpectrum", kIntervalleSpectrumMs)),
      horlogeErreurConnexion_(CreerHorloge(this, "HorlogeErreurConnexion", kIntervalleHorlogeParDefautMs)),
      horlogeRelanceConnexion_(CreerHorloge(this, "HorlogeRelanceConnexion", kIntervalleRelanceMs)),
      horlogeDemarrageAutomatique_(CreerHorloge(this, "HorlogeDemarrageAutomatique", kIntervalleHorlogeParDefautMs)),
      attenteAnnuaire_(CreerHorloge(this, "AttenteAnnuaire", 5000)) {
  setObjectName(QStringLiteral("Lecture"));
  attenteAnnuaire_->setSingleShot(true);
  OuvrirAdresse = [](const QString& adresse) { return Executer(adresse, QString(), QString(), kSW_SHOWNORMAL); };
  connect(horlogeSpectrum_, &QTimer::timeout, this, &TLecture::HorlogeSpectrumTimer);
  connect(horlogeErreurConnexion_, &QTimer::timeout, this, &TLecture::HorlogeErreurConnexionTimer);
  connect(horlogeRelanceConnexion_, &QTimer::timeout, this, &TLecture::HorlogeRelanceConnexionTimer);
  connect(horlogeDemarrageAutomatique_, &QTimer::timeout, this, &TLecture::HorlogeDemarrageAutomatiqueTimer);
  connect(attenteAnnuaire_, &QTimer::timeout, this, &TLecture::FinAttenteAnnuaire);
}

QString TLecture::AdresseAide() {
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);
  return site + QStringLiteral("/~antenne/redirection.php?id=help");
}

void TLecture::Demarrer() { horlogeSpectrum_->start(); }

void TLecture::DefinirVersion(const QString& version) { version_ = version; }

void TLecture::DefinirNuit(bool nuit, const QPoint& positionSourisDemarrage) {
  nuit_ = nuit;
  positionSourisDemarrage_ = positionSourisDemarrage;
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
  if (!son_.PodcastEnCours()) {
    LancerStop();
    if (arretEnCours_) {
      apresArret_ = [this] { LancerPodcast(); };
      return;
    }
  }
  LancerPodcast();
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

void TLecture::ClicErreurConnexion() {
  if (OuvrirAdresse) OuvrirAdresse(AdresseAide());
}

// --- the commands' steps

void TLecture::LancerPlay(bool ordreFixe, bool arretFait) {
  if (arretEnCours_) {  // the stop under way ends first
    apresArret_ = [this, ordreFixe] { LancerPlay(ordreFixe, true); };
    return;
  }
  if (!arretFait && son_.PodcastEnCours()) {
    LancerStop();
    if (arretEnCours_) {
      apresArret_ = [this, ordreFixe] { LancerPlay(ordreFixe, true); };
      return;
    }
  }
  horlogeRelanceConnexion_->stop();
  affichage_.PlayReactive = false;
  Publier();
  Q_EMIT TitreARafraichir();
  // A new connection ends the blinking of the last failure.
  horlogeErreurConnexion_->stop();
  connexionEnCours_ = true;
  Q_EMIT ConnexionDemandee(ordreFixe);
  // The resume of a paused live stream needs no connection: nothing more
  // will come, its outcome is known now.
  if (connexionEnCours_ && !son_.ConnexionEnCours()) FinirPlay();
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
    apresArret_ = nullptr;
    return;
  }
  horlogeRelanceConnexion_->stop();
  affichage_.PauseReactive = false;
  AbandonnerConnexion();
  Publier();
  Q_EMIT PauseDemandee();
  ChangerModeLecture(podcast ? TModeLecture::PodcastEnPause : TModeLecture::DirectMuet);
}

void TLecture::LancerStop() {
  apresArret_ = nullptr;  // a stop drops what waited for an earlier one
  if (arretEnCours_) return;
  horlogeRelanceConnexion_->stop();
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
  if (auto suivante = std::exchange(apresArret_, nullptr)) suivante();
}

void TLecture::LancerPodcast() {
  horlogeRelanceConnexion_->stop();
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
  if (reussie) {
    horlogeErreurConnexion_->stop();
  } else {
    legendeErreur_.clear();
    ChangerTagErreur(2);
    horlogeErreurConnexion_->start();
  }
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
      if (!abandon && !son_.SonActif()) horlogeRelanceConnexion_->start();
      ChangerRelanceSilencieuse(false);
      if (std::exchange(spectreSuspendu_, false)) horlogeSpectrum_->start();
      break;
    case TSuite::Options:
      ChangerRelanceSilencieuse(false);
      DefinirRelanceEnMuet(false);
      break;
    case TSuite::Decompte:
      compteARebours_ = kSecondesCompteARebours;
      decompteOccupe_ = false;
      break;
  }
}

void TLecture::Relancer(bool depuisSpectre) {
  DefinirSuite(TSuite::Relance);
  spectreSuspendu_ = depuisSpectre;
  ChangerRelanceSilencieuse(true);
  LancerStop();
  LancerPlay(true);
}

void TLecture::HorlogeRelanceConnexionTimer() {
  horlogeRelanceConnexion_->stop();
  if (son_.SonActif()) return;
  Relancer(false);
}

void TLecture::PreparerEcouteAuLancement() {
  if (etatEcouteLancement_ != 0) return;
  etatEcouteLancement_ = 1;
  QTimer::singleShot(0, this, &TLecture::PremiereInactivite);
}

void TLecture::PremiereInactivite() {
  if (etatEcouteLancement_ != 1) return;
  etatEcouteLancement_ = 2;
  if (AnnuaireEnCours && AnnuaireEnCours()) {
    // The label reads "Lecture des adresses audio..." while the directory
    // is awaited.
    Q_EMIT Occupe(true);
    erreurAvantAttente_ = horlogeErreurConnexion_->isActive();
    tagAvantAttente_ = tagErreurConnexion_;
    horlogeErreurConnexion_->start();
    Q_EMIT AideErreurConnexionChange(false);
    HorlogeErreurConnexionTimer();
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
    Q_EMIT AideErreurConnexionChange(true);
    if (erreurAvantAttente_)
      horlogeErreurConnexion_->start();
    else
      horlogeErreurConnexion_->stop();
    ChangerTagErreur(tagAvantAttente_);
    Q_EMIT Occupe(false);
    // A Play given during the wait has its connection under way already.
    if (son_.FluxAudio() == 0 && !connexionEnCours_) LancerPlay(true);
  } else if (attente == TAttente::Decompte) {
    LancerDecompte();
  }
}

// --- the start-up countdown

void TLecture::DemarrageAutomatique(bool lancer) {
  if (lancer) {
    compteARebours_ = kSecondesCompteARebours;
    Q_EMIT AnimationIconeChange(true);
    Q_EMIT DecompteChange(true);
    horlogeDemarrageAutomatique_->start();
    HorlogeDemarrageAutomatiqueTimer();
    return;
  }
  if (!horlogeDemarrageAutomatique_->isActive()) return;
  Q_EMIT AnimationIconeChange(false);
  horlogeDemarrageAutomatique_->stop();
  Q_EMIT AstuceIconeChange(AstuceProgramme(version_));
  Q_EMIT DecompteChange(false);
  Q_EMIT AnnuaireDemande(false);
}

void TLecture::HorlogeDemarrageAutomatiqueTimer() {
  if (decompteOccupe_) return;
  // At night the count waits for the mouse to move: nobody may be there.
  if (nuit_ && PositionSouris && PositionSouris() == positionSourisDemarrage_) return;
  if (compteARebours_ != 0) {
    Q_EMIT AstuceIconeChange(AstuceDecompte(version_, compteARebours_));
    --compteARebours_;
    return;
  }
  decompteOccupe_ = true;
  Q_EMIT AstuceIconeChange(AstuceProgramme(version_));
  Q_EMIT AnnuaireDemande(false);
  if (AnnuaireEnCours && AnnuaireEnCours())
    AttendreAnnuaire(TAttente::Decompte);
  else
    LancerDecompte();
}

// The countdown's end, once the directory has answered or been waited for:
// a failed connection is tried again after another 60 seconds.
void TLecture::LancerDecompte() {
  if (son_.FluxAudio() == 0 && !connexionEnCours_) {
    DefinirSuite(TSuite::Decompte);
    LancerPlay(true);
    return;
  }
  compteARebours_ = kSecondesCompteARebours;
  decompteOccupe_ = false;
}

// --- the connection label

void TLecture::HorlogeErreurConnexionTimer() {
  if (!legendeErreur_.isEmpty()) {  // dark phase
    legendeErreur_.clear();
  } else {  // lit phase
    Q_EMIT ErreurConnexionVisible(true);
    if (tagErreurConnexion_ >= 0) ChangerTagErreur((tagErreurConnexion_ + 1) % 2);
    legendeErreur_ = LegendeClignotante(tagErreurConnexion_);
  }
  Q_EMIT LegendeErreurConnexion(legendeErreur_);
}

void TLecture::SurLegendeErreurConnexion(const QString& legende) { legendeErreur_ = legende; }

void TLecture::ChangerTagErreur(int tag) {
  if (tag == tagErreurConnexion_) return;
  tagErreurConnexion_ = tag;
  Q_EMIT EtiquetteErreurConnexionChange(tag);
}

// --- the spectrum and the silence watchdog

void TLecture::DefinirSpectreActif(bool actif) {
  fenetreMontree_ = actif;
  // Hidden, the watchdog reads whether there was sound since its previous
  // reading: what was played while the spectrum was drawn is not counted.
  if (!actif && son_.FluxAudio() != 0) son_.SonDepuisLecture();
  ChangerSpectreActif(actif && son_.FluxAudio() != 0);
  // The silent ticks counted so far keep their duration at the new pace;
  // shown again, the next tick comes within 80 ms (an active timer restarts).
  const int ancien = horlogeSpectrum_->interval();
  const int nouveau = actif ? kIntervalleSpectrumMs : kIntervalleSpectrumCacheMs;
  if (nouveau == ancien) return;
  ticksSilencieux_ = ticksSilencieux_ * ancien / nouveau;
  horlogeSpectrum_->setInterval(nouveau);
}

void TLecture::ChangerSpectreActif(bool actif) {
  if (actif == spectreActif_) return;
  spectreActif_ = actif;
  Q_EMIT SpectreActifChange(actif);
}

void TLecture::HorlogeSpectrumTimer() {
  const bool ouvert = son_.FluxAudio() != 0;
  ChangerSpectreActif(fenetreMontree_ && ouvert);
  // The levels are read once, for the drawing when it shows, and the
  // watchdog judges them. When nothing is drawn (the window hidden in the
  // notification area, most of a long listening session) the watchdog only
  // needs to know whether there was sound: the engine tells it from the
  // samples it plays, without the spectrum's FFT.
  if (ouvert && spectreActif_ && affichage_.SpectreVisible) {
    son_.LireSpectre(niveaux_);
    Q_EMIT SpectreLu(niveaux_);
    sonEntendu_ = niveaux_[0] != 0;
  } else if (ouvert && !affichage_.PlayVisible) {  // a live stream that should be heard
    sonEntendu_ = son_.SonDepuisLecture();
  }
  if (Surveiller()) return;  // the timer starts again when the reconnection ends
  // It runs on, periodic: stopping and starting it at each tick would
  // unregister and register it again 12 times a second for nothing.
  if (!horlogeSpectrum_->isActive()) horlogeSpectrum_->start();
}

// True when a reconnection was started.
bool TLecture::Surveiller() {
  if (son_.FluxAudio() == 0 || affichage_.PlayVisible) {  // stopped, muted or podcast
    ticksSilencieux_ = 0;
    return false;
  }
  const bool actif = son_.SonActif();
  if (son_.VolumeCanal() == 0 && actif) return false;  // faded out: nothing to judge
  if (sonEntendu_) {
    ticksSilencieux_ = 0;
    tagSpectre_ = 0;
  } else if (tagSpectre_ == 0) {
    ++ticksSilencieux_;
  }
  if (ticksSilencieux_ <= kSilenceAvantRelanceMs / horlogeSpectrum_->interval() && actif) return false;
  if (!actif) ChangerSpectreActif(false);
  tagSpectre_ = 1;  // no new count until sound has been heard again
  ticksSilencieux_ = 0;
  horlogeSpectrum_->stop();  // until the reconnection ends
  Relancer(true);
  return true;
}

// --- the modes and the flags

void TLecture::ChangerModeLecture(TModeLecture mode) {
  TAffichageLecture& a = affichage_;
  const bool podcast = son_.PodcastEnCours();
  auto menuStop = [&a](const QString& legende) {
    a.MenuStop = legende;
    a.ImageMenuStop = 3;
    a.MenuStopActif = true;
  };
  switch (mode) {
    case TModeLecture::DirectEnCours:
      if (podcast) return;
      a.PlayVisible = false;
      if (relanceEnMuet_) {
        a.SpectreVisible = false;
        a.PlayVisible = true;
        a.PlayReactive = true;
        a.MenuPlayPause = QStringLiteral("Ecouter en direct");
        a.ImageMenuPlayPause = 1;
      } else {
        a.SpectreVisible = true;
        a.PauseVisible = true;
        a.PauseReactive = true;
        a.MenuPlayPause = QStringLiteral("Pause (muet)");
        a.ImageMenuPlayPause = 2;
      }
      menuStop(QStringLiteral("Arrêter la radio"));
      a.StopReactive = true;
      break;
    case TModeLecture::PodcastEnCours:
      if (!podcast) return;
      a.PodcastPlayVisible = false;
      a.SpectreVisible = true;
      a.PodcastPauseVisible = true;
      a.PodcastPauseReactive = true;
      a.MenuPlayPause = QStringLiteral("Pause (podcast)");
      a.ImageMenuPlayPause = 2;
      menuStop(QStringLiteral("Arrêter le podcast"));
      break;
    case TModeLecture::DirectMuet:
      if (podcast) return;
      a.SpectreVisible = false;
      a.PauseVisible = false;
      a.PlayVisible = true;
      a.MenuPlayPause = QStringLiteral("Ecouter en direct");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter la radio");
      break;
    case TModeLecture::PodcastEnPause:
      if (!podcast) return;
      a.SpectreVisible = false;
      a.PodcastPauseVisible = false;
      a.PodcastPlayVisible = true;
      a.MenuPlayPause = QStringLiteral("Ecouter le podcast");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter le podcast");
      break;
    case TModeLecture::Arrete:
      a.MenuPlayPause = QStringLiteral("Ecouter en direct");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter");
      a.ImageMenuStop = 5;
      a.MenuStopActif = false;
      a.StopReactive = false;
      a.PauseVisible = false;
      a.PodcastPauseVisible = false;
      a.PlayVisible = true;
      a.PodcastPlayVisible = podcastChoisi_;
      break;
  }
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
