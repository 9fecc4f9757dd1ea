#include "UniteSon.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "MoteurAudio.h"
#include "Noms.h"
#include "PositionPodcast.h"
#include "SautPodcast.h"
#include "TentativesConnexion.h"
#include "Texte.h"

namespace {

constexpr int kDelaiReseauMs = 2000;
constexpr int kPasFonduMs = 10;

// Delphi's Trim: every character up to the space goes at both ends.
QString rogner(const QString& texte) {
  qsizetype debut = 0;
  qsizetype fin = texte.size();
  while (debut < fin && texte.at(debut).unicode() <= ' ') ++debut;
  while (fin > debut && texte.at(fin - 1).unicode() <= ' ') --fin;
  return texte.mid(debut, fin - debut);
}

// A field as the labels show it: trimmed, a lone sign dropped, "&" doubled.
QString nettoyerChamp(const QString& champ) {
  QString c = rogner(champ);
  if (c.size() == 1) {
    const char16_t u = c.at(0).unicode();
    const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    if (!alnum) c.clear();
  }
  c.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return c;
}

const TMusiqueEnCours kMusiquePodcast{
    QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus."),
    QStringLiteral("Vous écoutez un podcast.")};

}  // namespace

TUniteSon::TUniteSon(QObject* parent) : QObject(parent) {
  qRegisterMetaType<TMusiqueEnCours>();
  fondu_.setInterval(kPasFonduMs);
  fondu_.setTimerType(Qt::PreciseTimer);
  connect(&fondu_, &QTimer::timeout, this, &TUniteSon::EtapeFondu);
  horlogeTitres_.start();
  titreDiffere_.setSingleShot(true);
  connect(&titreDiffere_, &QTimer::timeout, this, &TUniteSon::AnnoncerTitre);
}

TUniteSon::~TUniteSon() {
  fondu_.stop();
  // The attempts are cancelled, not waited for: none posts to the unit after
  // this, and a stream that answered meanwhile is freed with them.
  tentatives_.reset();
  ouverturePodcast_.reset();  // cancelled likewise, not waited for
  sauts_.reset();             // abandons the jump under way and joins its thread
  // Freeing the stream joins its thread: no metadata callback runs after this.
  BASS_StreamFree(fluxAudio_);
  if (finFondu_ == FinFondu::Arret) BASS_Free();  // the stop that was fading out
  fluxAudio_ = 0;
}

TMusiqueEnCours TUniteSon::MusiqueEnCours() const {
  std::lock_guard verrou(verrouMusique_);
  return musique_;
}

void TUniteSon::ChangerMusique(const TMusiqueEnCours& musique) {
  {
    std::lock_guard verrou(verrouMusique_);
    musique_ = musique;
  }
  Q_EMIT TitreChange(musique);
}

void TUniteSon::ViderMusiqueEnCours() {
  if (fluxAudio_ != 0) return;
  // No stream, no callback: the lock only keeps readers on other threads whole.
  std::lock_guard verrou(verrouMusique_);
  musique_ = TMusiqueEnCours{};
}

// --- inputs

void TUniteSon::DefinirVolume(int volume) { volume_ = std::clamp(volume, 0, 100); }

void TUniteSon::DefinirReglageIP(const QString& ip) { reglageIP_ = ip; }

void TUniteSon::DefinirAdresses(const QStringList& adresses, const QStringList& secours) {
  adresses_ = adresses;
  adressesSecours_ = secours;
}

void TUniteSon::DefinirTampon(bool tamponNormal, int dureeTampon) {
  tamponNormal_ = tamponNormal;
  dureeTampon_ = std::clamp(dureeTampon, 0, 5000);
}

void TUniteSon::DefinirRelance(bool silencieuse, bool enMuet) {
  relanceSilencieuse_ = silencieuse;
  relanceEnMuet_ = enMuet;
}

// --- engine

void TUniteSon::InitialiserSon() {
  if (finFondu_ == FinFondu::Arret) {  // the stop resets the engine when its fade ends
    initialiserApresArret_ = true;
    return;
  }
  try {
    BASS_Init(-1, 44100, 0, nullptr);
  } catch (const std::exception&) {
    // The engine could not start its output thread. Streams then fail to
    // open with MoteurErreur::Init, which the next Connecter shows the
    // listener on the connection label; nothing else is to be done here.
  }
  if (tamponNormal_) {
    BASS_SetConfig(MoteurOption::Prechargement, 75);
    BASS_SetConfig(MoteurOption::TamponReseau, std::uint32_t(dureeTampon_));
  } else {
    BASS_SetConfig(MoteurOption::Prechargement, 0);
    BASS_SetConfig(MoteurOption::TamponReseau, 100);
  }
  BASS_SetConfig(MoteurOption::DelaiReseau, kDelaiReseauMs);
  LibererFlux();
}

void TUniteSon::LibererFlux() {
  if (fluxAudio_ == 0) return;
  AnnulerSaut();
  fondu_.stop();
  finFondu_ = FinFondu::Aucune;
  BASS_StreamFree(fluxAudio_);
  fluxAudio_ = 0;
  if (podcastEnCours_) {
    podcastEnCours_ = false;
    Q_EMIT PodcastFerme();
  }
}

bool TUniteSon::SonActif() const { return fluxAudio_ != 0 && BASS_ChannelIsActive(fluxAudio_) != MoteurEtat::Arrete; }

float TUniteSon::VolumeCanal() const {
  float v = 0;
  if (fluxAudio_ == 0 || !BASS_ChannelGetAttribute(fluxAudio_, MoteurAttribut::Volume, &v)) return 0;
  return v * 100.0f;
}

// --- volume and fades

void TUniteSon::PoserVolume(float V) {
  if (fluxAudio_ == 0 || muet_) return;
  try {
    BASS_ChannelSetAttribute(fluxAudio_, MoteurAttribut::Volume, V / 100.0f);
  } catch (const std::exception&) {
    // The engine could not rebuild its mix for the new volume (out of
    // memory): this step is skipped, the next step or a later change sets it.
  }
}

void TUniteSon::AppliquerVolume(float V) {
  if (fluxAudio_ == 0 || muet_) return;
  if (fondu_.isActive()) {
    if (finFondu_ != FinFondu::Aucune) return;  // a pause or a stop is fading out
    // The ramp goes on from where it is to the new value, in the time left.
    const qint64 ecoule = depuisDebutFondu_.elapsed();
    const float t = dureeFondu_ > 0 ? std::min(1.0f, float(ecoule) / float(dureeFondu_)) : 1.0f;
    departFondu_ += (arriveeFondu_ - departFondu_) * t;
    arriveeFondu_ = V;
    dureeFondu_ = std::max(0, int(dureeFondu_ - ecoule));
    depuisDebutFondu_.restart();
    return;
  }
  PoserVolume(V);
}

void TUniteSon::FonduVolume(int Duree, float Depart, float Arrivee) {
  if (fluxAudio_ == 0) return;
  if (fondu_.isActive() && finFondu_ != FinFondu::Aucune) return;
  DemarrerFondu(Duree, Depart, Arrivee, FinFondu::Aucune);
}

void TUniteSon::DemarrerFondu(int duree, float depart, float arrivee, FinFondu fin) {
  dureeFondu_ = std::max(0, duree);
  departFondu_ = depart;
  arriveeFondu_ = arrivee;
  finFondu_ = fin;
  if (fluxAudio_ == 0 || dureeFondu_ < kPasFonduMs) {
    fondu_.stop();
    PoserVolume(arrivee);
    TerminerFondu();
    return;
  }
  // A ramp up from silence applies its first step at once and each tick the
  // next one: a step held at 0 would only put off the first sound of a
  // connection (or a resume) by 10 ms. Other ramps start where the sound
  // is. Both end after their duration.
  avanceFonduMs_ = depart == 0 && arrivee > 0 ? kPasFonduMs : 0;
  PoserVolume(ValeurFondu(avanceFonduMs_));
  depuisDebutFondu_.start();
  fondu_.start();
}

float TUniteSon::ValeurFondu(qint64 ecouleMs) const {
  const float t = std::min(1.0f, float(ecouleMs) / float(dureeFondu_));
  return departFondu_ + (arriveeFondu_ - departFondu_) * t;
}

void TUniteSon::EtapeFondu() {
  const qint64 ecoule = depuisDebutFondu_.elapsed();
  if (fluxAudio_ == 0 || ecoule >= dureeFondu_) {
    fondu_.stop();
    PoserVolume(arriveeFondu_);
    TerminerFondu();
    return;
  }
  PoserVolume(ValeurFondu(ecoule + avanceFonduMs_));
}

void TUniteSon::TerminerFondu() {
  const FinFondu fin = finFondu_;
  finFondu_ = FinFondu::Aucune;
  if (fin == FinFondu::Pause)
    TerminerPause();
  else if (fin == FinFondu::Arret)
    TerminerArret();
}

void TUniteSon::TerminerPause() {
  muet_ = true;
  if (podcastEnCours_) BASS_ChannelPause(fluxAudio_);
  Q_EMIT PauseTerminee();
}

void TUniteSon::TerminerArret() {
  AnnulerSaut();
  fondu_.stop();
  finFondu_ = FinFondu::Aucune;
  BASS_Free();  // the whole engine: InitialiserSon runs before the next stream
  podcastEnCours_ = false;
  fluxAudio_ = 0;
  Q_EMIT PodcastFerme();
  if (initialiserApresArret_) {
    initialiserApresArret_ = false;
    InitialiserSon();
  }
  Q_EMIT ArretTermine();
  // A command that waited for the sound to fade out, unless the receiver of
  // ArretTermine gave another one meanwhile (which dropped it).
  if (connexion_ == EtatConnexion::ApresArret) {
    connexion_ = EtatConnexion::Aucune;  // still announced as under way: ConnecterDemande goes on from there
    ConnecterDemande(demande_);
  } else if (podcastApresArret_) {
    const QString adresse = *std::exchange(podcastApresArret_, std::nullopt);
    OuvrirPodcast(adresse);
  }
}

// --- operations

void TUniteSon::ArreterSon() {
  AnnulerConnexion();
  AnnulerOuverturePodcast();
  AnnulerSaut();
  podcastApresArret_.reset();
  LancerArret();
}

void TUniteSon::LancerArret() {
  if (finFondu_ == FinFondu::Arret) return;  // already on its way
  const float depart = VolumeCanal();
  if (fluxAudio_ == 0 || muet_ || depart <= 0) {
    TerminerArret();
    return;
  }
  DemarrerFondu(kDureeFonduMs, depart, 0, FinFondu::Arret);
}

void TUniteSon::PauseSon() {
  AnnulerConnexion();
  AnnulerOuverturePodcast();
  podcastApresArret_.reset();
  LancerPause();
}

void TUniteSon::LancerPause() {
  if (finFondu_ == FinFondu::Arret || finFondu_ == FinFondu::Pause) return;
  const float depart = VolumeCanal();
  if (fluxAudio_ == 0 || muet_ || depart <= 0) {
    fondu_.stop();
    TerminerPause();
    return;
  }
  DemarrerFondu(kDureeFonduMs, depart, 0, FinFondu::Pause);
}

void TUniteSon::ChangerErreurConnexion(bool erreur) {
  if (erreur == erreurConnexion_) return;
  erreurConnexion_ = erreur;
  Q_EMIT ErreurConnexionChange(erreur);
}

TListeIP TUniteSon::ListeAdresses(bool ordreFixe) const {
  TListeIP liste;
  const QString ip = AdresseReglageIP(reglageIP_);
  if (!ip.isEmpty()) AjouterAdresse(liste, ip, false);
  for (const QString& a : adresses_) AjouterAdresse(liste, a, true);
  for (const QString& a : adressesSecours_) AjouterAdresse(liste, a, true);
  if (!ordreFixe) MelangerAdresses(liste);
  return liste;
}

void TUniteSon::LireTitreCourant() {
  {
    // The tags are read under the lock, so that a callback that saw newer
    // metadata always writes after this.
    std::lock_guard verrou(verrouMusique_);
    LireTitre(BASS_ChannelGetTags(fluxAudio_, MoteurTag::Meta), musique_.Titre, musique_.Artiste);
  }
  Q_EMIT TitreChange(MusiqueEnCours());
}

void TUniteSon::SurNouveauTitre(std::uint32_t, std::uint32_t, const char* texte, void* utilisateur) {
  auto* unite = static_cast<TUniteSon*>(utilisateur);
  try {
    {
      // The packet comes with the callback: the stream's tags are not asked again.
      std::lock_guard verrou(unite->verrouMusique_);
      LireTitre(texte, unite->musique_.Titre, unite->musique_.Artiste);
    }
    // Announced on the unit's thread with what is on air when it gets there;
    // a hand-over already pending will carry this title too.
    if (!unite->titreEnAttente_.exchange(true)) {
      try {
        QMetaObject::invokeMethod(
            unite, [unite] { unite->TitreArrive(); }, Qt::QueuedConnection);
      } catch (...) {
        unite->titreEnAttente_ = false;  // the next title tries again
        throw;
      }
    }
  } catch (const std::exception&) {
    // Out of memory while posting the title: it is already in MusiqueEnCours,
    // read by the display's timer; nothing may leave the engine's thread.
  }
}

void TUniteSon::TitreArrive() {
  const std::int64_t delai = cadenceTitres_.Delai(horlogeTitres_.elapsed());
  if (delai == 0)
    AnnoncerTitre();
  else if (!titreDiffere_.isActive())
    titreDiffere_.start(int(delai));
}

void TUniteSon::AnnoncerTitre() {
  titreDiffere_.stop();
  // Cleared before the title is read: a title written after this posts a
  // hand-over of its own.
  titreEnAttente_ = false;
  cadenceTitres_.Annonce(horlogeTitres_.elapsed());
  Q_EMIT TitreChange(MusiqueEnCours());
}

void TUniteSon::ChangerConnexion(EtatConnexion etat) {
  connexion_ = etat;
  const bool enCours = etat != EtatConnexion::Aucune;
  if (enCours == connexionAnnoncee_) return;
  connexionAnnoncee_ = enCours;
  Q_EMIT ConnexionEnCoursChange(enCours);
}

void TUniteSon::AnnulerConnexion() {
  const EtatConnexion etat = connexion_;
  if (etat == EtatConnexion::Aucune) return;
  ++generation_;        // the news the attempts posted before this are not heard
  tentatives_.reset();  // cancelled; returns at once, the thread ends by itself
  if (etat == EtatConnexion::Tentatives) Q_EMIT ErreurConnexionVisible(false);
  ChangerConnexion(EtatConnexion::Aucune);
  if (etat == EtatConnexion::Tentatives) Q_EMIT Occupe(false);
}

void TUniteSon::Connecter(bool OrdreFixe) {
  ConnecterDemande(TDemandeConnexion{OrdreFixe, relanceSilencieuse_, relanceEnMuet_});
}

void TUniteSon::ConnecterDemande(const TDemandeConnexion& demande) {
  podcastApresArret_.reset();
  AnnulerOuverturePodcast();
  if (finFondu_ == FinFondu::Arret) {  // the stop finishes its fade first
    AnnulerConnexion();
    demande_ = demande;
    ChangerConnexion(EtatConnexion::ApresArret);
    return;
  }
  const bool pauseEnCours = finFondu_ == FinFondu::Pause;
  podcastEnCours_ = false;
  muet_ = false;
  if (fluxAudio_ != 0) {  // resume from a pause: the stream is still connected
    ChangerConnexion(EtatConnexion::Aucune);
    const float depart = pauseEnCours ? VolumeCanal() : 0.0f;
    finFondu_ = FinFondu::Aucune;
    DemarrerFondu(kDureeFonduMs, depart, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
    return;
  }
  AnnulerConnexion();  // a connection still trying gives way to this one
  demande_ = demande;
  Q_EMIT Occupe(true);
  if (erreurConnexion_) {  // the previous attempt failed: start from a fresh engine
    LancerArret();
    InitialiserSon();
  }
  ChangerErreurConnexion(false);
  TListeIP liste;
  try {
    liste = ListeAdresses(demande.OrdreFixe);
  } catch (const std::bad_alloc&) {
    // No memory for the list: nothing is tried, the connection fails and
    // the listener sees it on the connection label.
    liste.clear();
  }
  ChangerConnexion(EtatConnexion::Tentatives);
  if (!demande.Silencieuse) Q_EMIT ErreurConnexionVisible(true);
  LancerTentatives(liste);
}

void TUniteSon::LancerTentatives(const TListeIP& liste) {
  const quint64 generation = ++generation_;
  const qsizetype total = liste.size();
  if (!liste.isEmpty()) {
    try {
      TTentativesConnexion::TRappels rappels{
          [this, generation, total](int tentative) {
            QMetaObject::invokeMethod(
                this, [this, generation, tentative, total] { AnnoncerTentative(generation, tentative, total); },
                Qt::QueuedConnection);
          },
          [this, generation] {
            QMetaObject::invokeMethod(
                this, [this, generation] { FinirConnexion(generation); }, Qt::QueuedConnection);
          }};
      tentatives_ = std::make_unique<TTentativesConnexion>(liste, std::move(rappels));
      return;
    } catch (const std::system_error&) {
      // No thread could be started for the attempts: the connection fails
      // as if no address had answered, shown on the connection label.
    } catch (const std::bad_alloc&) {
      // The same, for want of memory.
    }
  }
  // Nothing to try: the failure follows from the event loop, as every end
  // of the attempts does, so that Connecter has returned before it.
  QMetaObject::invokeMethod(
      this, [this, generation] { FinirConnexion(generation); }, Qt::QueuedConnection);
}

void TUniteSon::AnnoncerTentative(quint64 generation, int tentative, qsizetype total) {
  if (generation != generation_ || demande_.Silencieuse) return;
  Q_EMIT LegendeErreurConnexion(QStringLiteral("Connexion...\r(tentative %1/%2)").arg(tentative).arg(total));
}

void TUniteSon::FinirConnexion(quint64 generation) {
  if (generation != generation_ || connexion_ != EtatConnexion::Tentatives) return;
  if (auto tentatives = std::move(tentatives_)) {
    fluxAudio_ = tentatives->PrendreFlux();
  }  // its thread posted this as its last act
  try {
    if (fluxAudio_ != 0) {
      PoserVolume(0);
      BASS_ChannelPlay(fluxAudio_, false);
      if (demande_.EnMuet)
        LancerPause();
      else
        DemarrerFondu(kDureeFonduMs, 0, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
      // The callback is registered before the current title is read, so that
      // a title arriving in between is not lost.
      BASS_ChannelSetSync(fluxAudio_, MoteurSync::Meta, 0, &TUniteSon::SurNouveauTitre, this);
      LireTitreCourant();
    }
  } catch (const std::exception&) {
    // Out of memory, or the engine could not rebuild its mix: the connection
    // fails as if no address had answered, and the listener sees it on the
    // connection label like any failed connection.
    LibererFlux();
  }
  // A receiver of the signals above may have given another command, which
  // took over: this connection has nothing more to say.
  if (generation != generation_ || connexion_ != EtatConnexion::Tentatives) return;
  const bool reussie = fluxAudio_ != 0;
  ChangerErreurConnexion(!reussie);
  Q_EMIT ErreurConnexionVisible(false);
  if (!reussie) Q_EMIT LegendeErreurConnexion(QString());
  ChangerConnexion(EtatConnexion::Aucune);
  Q_EMIT ConnexionTerminee(reussie, demande_.Silencieuse);
  Q_EMIT Occupe(false);
}

bool TUniteSon::JouerPodcast(const QString& Adresse) {
  AnnulerConnexion();
  AnnulerOuverturePodcast();           // a podcast still opening gives way to this one
  if (finFondu_ == FinFondu::Arret) {  // the stop finishes its fade first
    podcastApresArret_ = Adresse;
    return false;
  }
  podcastApresArret_.reset();
  return OuvrirPodcast(Adresse);
}

bool TUniteSon::OuvrirPodcast(const QString& Adresse) {
  const bool pauseEnCours = finFondu_ == FinFondu::Pause;
  if (podcastEnCours_ && (muet_ || pauseEnCours)) {
    // A paused podcast resumes at once: no network, nothing to wait for.
    const float depart = pauseEnCours ? VolumeCanal() : 0.0f;
    fondu_.stop();
    finFondu_ = FinFondu::Aucune;
    muet_ = false;
    bool resultat = false;
    try {
      PoserVolume(depart);
      resultat = BASS_ChannelPlay(fluxAudio_, false);
      const double position =
          BASS_ChannelBytes2Seconds(fluxAudio_, BASS_ChannelGetPosition(fluxAudio_, MoteurPosition::Octets));
      Q_EMIT PodcastPosition(PositionAffichee(position));
      DemarrerFondu(kDureeFonduMs, depart, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
    } catch (const std::exception&) {
      // The engine could not rebuild its mix for the volume: the podcast
      // does not play, which the caller learns from the result.
      resultat = false;
    }
    podcastEnCours_ = resultat;
    ChangerMusique(kMusiquePodcast);
    Q_EMIT PodcastLance(resultat);
    return resultat;
  }
  Q_EMIT Occupe(true);
  if (fluxAudio_ != 0) {
    TerminerArret();
    InitialiserSon();
  }
  fondu_.stop();
  finFondu_ = FinFondu::Aucune;
  muet_ = false;
  Q_EMIT PodcastFerme();
  BASS_SetConfig(MoteurOption::Prechargement, 75);
  // The opening (connection, the file's header, the pre-buffer) runs on a
  // thread of its own: a slow or silent server never holds this thread.
  const quint64 generation = ++generationPodcast_;
  try {
    TTentativesConnexion::TRappels rappels{[](int) {},
                                           [this, generation] {
                                             QMetaObject::invokeMethod(
                                                 this, [this, generation] { FinirOuverturePodcast(generation); },
                                                 Qt::QueuedConnection);
                                           }};
    ouverturePodcast_ = std::make_unique<TTentativesConnexion>(TListeIP{TIP{Adresse, false}}, std::move(rappels));
  } catch (const std::system_error&) {
    // No thread could be started for the opening: the podcast does not
    // play, announced from the event loop like any outcome of an opening.
    QMetaObject::invokeMethod(
        this, [this, generation] { FinirOuverturePodcast(generation); }, Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // The same, for want of memory.
    QMetaObject::invokeMethod(
        this, [this, generation] { FinirOuverturePodcast(generation); }, Qt::QueuedConnection);
  }
  return false;
}

void TUniteSon::FinirOuverturePodcast(quint64 generation) {
  if (generation != generationPodcast_) return;
  ++generationPodcast_;  // heard once
  if (auto ouverture = std::move(ouverturePodcast_)) {
    fluxAudio_ = ouverture->PrendreFlux();
  }
  bool resultat = false;
  try {
    if (fluxAudio_ != 0) {
      const std::uint64_t longueur = BASS_ChannelGetLength(fluxAudio_, MoteurPosition::Octets);
      int maximum = 0;
      if (longueur != MoteurEchec64) maximum = int(std::ceil(BASS_ChannelBytes2Seconds(fluxAudio_, longueur)));
      Q_EMIT PodcastOuvert(maximum);
      PoserVolume(0);
      resultat = BASS_ChannelPlay(fluxAudio_, false);
      const double position =
          BASS_ChannelBytes2Seconds(fluxAudio_, BASS_ChannelGetPosition(fluxAudio_, MoteurPosition::Octets));
      Q_EMIT PodcastPosition(PositionAffichee(position));
      DemarrerFondu(kDureeFonduMs, 0, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
    }
  } catch (const std::exception&) {
    // Out of memory, or the engine could not rebuild its mix: the podcast
    // does not play, which PodcastLance says.
    resultat = false;
  }
  podcastEnCours_ = resultat;
  ChangerMusique(kMusiquePodcast);  // also when the podcast failed to open
  Q_EMIT PodcastLance(resultat);
  Q_EMIT Occupe(false);
}

void TUniteSon::AnnulerOuverturePodcast() {
  if (!ouverturePodcast_) return;
  ++generationPodcast_;       // its posted end is not heard
  ouverturePodcast_.reset();  // cancelled; returns at once, the thread ends by itself
  Q_EMIT Occupe(false);
}

bool TUniteSon::LireSpectre(TSpectre& Sortie) {
  float fft[2048];
  BASS_ChannelGetData(fluxAudio_, fft, MoteurDonnees::Fft2048);
  if (BASS_ErrorGetCode() != MoteurErreur::Aucune) {
    Sortie[0] = 0;
    return false;
  }
  const float g = VolumeCanal();
  float somme = 0;
  for (int i = 0; i < 29; ++i) {
    const float* bande = fft + 10 * i + 2;
    const float m = *std::max_element(bande, bande + 10);
    const float niveau = std::min(1.0f, (0.2f + 0.5f * float(i) / 28.0f) * m * g);
    Sortie[std::size_t(i) + 1] = niveau;
    somme += niveau;
  }
  Sortie[0] = somme;
  return somme != 0;
}

bool TUniteSon::SonDepuisLecture() { return fluxAudio_ != 0 && MoteurCreteDepuisLecture(fluxAudio_) > 0.0f; }

// --- pure logic

int CourbeVolume(float V) {
  const double v = V;
  int resultat = int(std::nearbyint(0.008 * v * v + 0.2 * v));  // halves to even
  if (V != 0 && resultat < 1) resultat = 1;
  return std::clamp(resultat, 0, 100);
}

QString AdresseReglageIP(const QString& valeur) {
  QString adresse = valeur.toLower();
  // An address that already names https keeps it: "http://https://..." opens nothing.
  if (!adresse.isEmpty() && !adresse.startsWith(QLatin1String("http://")) &&
      !adresse.startsWith(QLatin1String("https://")))
    adresse.prepend(QLatin1String("http://"));
  return adresse;
}

void LireTitre(const char* Tags, QString& Titre, QString& Artiste) {
  if (!Tags) return;
  try {
    const QString tags = DepuisUtf8OuWindows1252(QByteArrayView(Tags));
    QString s;
    if (const qsizetype p = tags.indexOf(QLatin1String("STREAMTITLE"), 0, Qt::CaseInsensitive); p >= 0) {
      s = tags.mid(p + 11);
      s = s.mid(s.indexOf(QLatin1Char('\'')) + 1);
      // Without the closing "';" of a cut packet, the title runs to the end.
      const qsizetype fin = s.indexOf(QLatin1String("';"));
      if (fin >= 0)
        s.truncate(fin);
      else if (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
      Titre.clear();
      Artiste.clear();
    } else if (const qsizetype q = tags.indexOf(QLatin1String("TITLE="), 0, Qt::CaseInsensitive); q >= 0) {
      s = tags.mid(q + 6);
    }
    // Only what this text sets is cleaned: fields kept as they were already
    // have their "&" doubled.
    if (s.isEmpty()) return;
    const qsizetype tiret = s.indexOf(QLatin1String(" - "));
    if (tiret >= 0) {
      Titre = nettoyerChamp(s.mid(tiret + 3));
      Artiste = nettoyerChamp(s.left(tiret));
    } else {
      Titre = nettoyerChamp(s);
      Artiste.clear();
    }
  } catch (const std::bad_alloc&) {
    // A metadata text too big for the memory left: the fields keep what
    // they held (or are empty after a StreamTitle); the next packet retries.
  }
}

bool NomStationValide(const char* Tags) {
  if (!Tags) return true;
  bool valide = true;
  const QString mot = QString::fromUtf8(kNomStation).toUpper();
  for (const char* ligne = Tags; *ligne && valide; ligne += std::strlen(ligne) + 1) {
    const QString texte = DepuisUtf8OuWindows1252(QByteArrayView(ligne));
    if (!texte.left(9).startsWith(QLatin1String("Icy-name:"), Qt::CaseInsensitive)) continue;
    QString sansEspaces = texte;
    sansEspaces.remove(QLatin1Char(' '));
    valide = sansEspaces.mid(9).toUpper().contains(mot);
  }
  return valide;
}

void MelangerAdresses(TListeIP& Liste) {
  TListeIP temporaire;
  auto* hasard = QRandomGenerator::global();
  while (!Liste.isEmpty()) {
    const auto i = qsizetype(hasard->bounded(quint32(Liste.size())));
    temporaire.append(Liste.takeAt(i));
  }
  while (!temporaire.isEmpty()) Liste.append(temporaire.takeLast());
}

void AjouterAdresse(TListeIP& Liste, const QString& Adresse, bool VerifierNom) {
  Liste.append(TIP{Adresse, VerifierNom});
}
