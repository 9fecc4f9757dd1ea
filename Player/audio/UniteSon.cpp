#include "UniteSon.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "MoteurAudio.h"
#include "Texte.h"

namespace {

const QString kMotStation = QStringLiteral("ampliphonie");
constexpr int kDelaiReseauMs = 2000;
constexpr int kPasFonduMs = 10;
constexpr std::uint32_t kOptionsFlux = 0x800000;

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
  connect(&fondu_, &QTimer::timeout, this, &TUniteSon::etapeFondu);
}

TUniteSon::~TUniteSon() {
  fondu_.stop();
  // Freeing the stream joins its thread: no metadata callback runs after this.
  BASS_StreamFree(fluxAudio_);
  if (finFondu_ == FinFondu::Arret) BASS_Free();  // the stop that was fading out
  fluxAudio_ = 0;
}

TMusiqueEnCours TUniteSon::MusiqueEnCours() const {
  std::lock_guard verrou(verrouMusique_);
  return musique_;
}

void TUniteSon::changerMusique(const TMusiqueEnCours& musique) {
  {
    std::lock_guard verrou(verrouMusique_);
    musique_ = musique;
  }
  Q_EMIT TitreChange(musique);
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
  libererFlux();
}

void TUniteSon::libererFlux() {
  if (fluxAudio_ == 0) return;
  fondu_.stop();
  finFondu_ = FinFondu::Aucune;
  BASS_StreamFree(fluxAudio_);
  fluxAudio_ = 0;
  if (podcastEnCours_) {
    podcastEnCours_ = false;
    Q_EMIT PodcastFerme();
  }
}

bool TUniteSon::SonActif() const {
  return fluxAudio_ != 0 && BASS_ChannelIsActive(fluxAudio_) != MoteurEtat::Arrete;
}

float TUniteSon::VolumeCanal() const {
  float v = 0;
  if (fluxAudio_ == 0 || !BASS_ChannelGetAttribute(fluxAudio_, MoteurAttribut::Volume, &v)) return 0;
  return v * 100.0f;
}

// --- volume and fades

void TUniteSon::poserVolume(float V) {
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
  poserVolume(V);
}

void TUniteSon::FonduVolume(int Duree, float Depart, float Arrivee) {
  if (fluxAudio_ == 0) return;
  if (fondu_.isActive() && finFondu_ != FinFondu::Aucune) return;
  demarrerFondu(Duree, Depart, Arrivee, FinFondu::Aucune);
}

void TUniteSon::demarrerFondu(int duree, float depart, float arrivee, FinFondu fin) {
  dureeFondu_ = std::max(0, duree);
  departFondu_ = depart;
  arriveeFondu_ = arrivee;
  finFondu_ = fin;
  if (fluxAudio_ == 0 || dureeFondu_ < kPasFonduMs) {
    fondu_.stop();
    poserVolume(arrivee);
    terminerFondu();
    return;
  }
  poserVolume(depart);
  depuisDebutFondu_.start();
  fondu_.start();
}

void TUniteSon::etapeFondu() {
  const qint64 ecoule = depuisDebutFondu_.elapsed();
  if (fluxAudio_ == 0 || ecoule >= dureeFondu_) {
    fondu_.stop();
    poserVolume(arriveeFondu_);
    terminerFondu();
    return;
  }
  poserVolume(departFondu_ + (arriveeFondu_ - departFondu_) * float(ecoule) / float(dureeFondu_));
}

void TUniteSon::terminerFondu() {
  const FinFondu fin = finFondu_;
  finFondu_ = FinFondu::Aucune;
  if (fin == FinFondu::Pause)
    terminerPause();
  else if (fin == FinFondu::Arret)
    terminerArret();
}

void TUniteSon::terminerPause() {
  muet_ = true;
  if (podcastEnCours_) BASS_ChannelPause(fluxAudio_);
  Q_EMIT PauseTerminee();
}

void TUniteSon::terminerArret() {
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
}

// --- operations

void TUniteSon::ArreterSon() {
  if (finFondu_ == FinFondu::Arret) return;  // already on its way
  const float depart = VolumeCanal();
  if (fluxAudio_ == 0 || muet_ || depart <= 0) {
    terminerArret();
    return;
  }
  demarrerFondu(kDureeFonduMs, depart, 0, FinFondu::Arret);
}

void TUniteSon::PauseSon() {
  if (finFondu_ == FinFondu::Arret || finFondu_ == FinFondu::Pause) return;
  const float depart = VolumeCanal();
  if (fluxAudio_ == 0 || muet_ || depart <= 0) {
    fondu_.stop();
    terminerPause();
    return;
  }
  demarrerFondu(kDureeFonduMs, depart, 0, FinFondu::Pause);
}

void TUniteSon::changerErreurConnexion(bool erreur) {
  if (erreur == erreurConnexion_) return;
  erreurConnexion_ = erreur;
  Q_EMIT ErreurConnexionChange(erreur);
}

TListeIP TUniteSon::listeAdresses(bool ordreFixe) const {
  TListeIP liste;
  const QString ip = AdresseReglageIP(reglageIP_);
  if (!ip.isEmpty()) AjouterAdresse(liste, ip, false);
  for (const QString& a : adresses_) AjouterAdresse(liste, a, true);
  for (const QString& a : adressesSecours_) AjouterAdresse(liste, a, true);
  if (!ordreFixe) MelangerAdresses(liste);
  return liste;
}

bool TUniteSon::essayerAdresse(const TIP& ip) {
  fluxAudio_ = BASS_StreamCreateURL(ip.Adresse.toUtf8().constData(), 0, kOptionsFlux, nullptr, nullptr);
  if (fluxAudio_ != 0 && ip.VerifierNom && !NomStationValide(BASS_ChannelGetTags(fluxAudio_, MoteurTag::Icy))) {
    BASS_Free();  // another station: the engine is reset and the next address tried
    fluxAudio_ = 0;
    InitialiserSon();
  }
  return fluxAudio_ != 0;
}

void TUniteSon::lireTitreCourant() {
  {
    // The tags are read under the lock, so that a callback that saw newer
    // metadata always writes after this.
    std::lock_guard verrou(verrouMusique_);
    LireTitre(BASS_ChannelGetTags(fluxAudio_, MoteurTag::Meta), musique_.Titre, musique_.Artiste);
  }
  Q_EMIT TitreChange(MusiqueEnCours());
}

void TUniteSon::SurNouveauTitre(std::uint32_t, std::uint32_t canal, std::uint32_t, void* utilisateur) {
  auto* unite = static_cast<TUniteSon*>(utilisateur);
  try {
    {
      std::lock_guard verrou(unite->verrouMusique_);
      LireTitre(BASS_ChannelGetTags(canal, MoteurTag::Meta), unite->musique_.Titre, unite->musique_.Artiste);
    }
    // Announced on the unit's thread with what is on air when it gets there.
    QMetaObject::invokeMethod(
        unite, [unite] { Q_EMIT unite->TitreChange(unite->MusiqueEnCours()); }, Qt::QueuedConnection);
  } catch (const std::exception&) {
    // Out of memory while posting the title: it is already in MusiqueEnCours,
    // read by the display's timer; nothing may leave the engine's thread.
  }
}

void TUniteSon::Connecter(bool OrdreFixe) {
  if (finFondu_ == FinFondu::Arret) terminerArret();
  const bool pauseEnCours = finFondu_ == FinFondu::Pause;
  podcastEnCours_ = false;
  muet_ = false;
  if (fluxAudio_ != 0) {  // resume from a pause: the stream is still connected
    const float depart = pauseEnCours ? VolumeCanal() : 0.0f;
    finFondu_ = FinFondu::Aucune;
    demarrerFondu(kDureeFonduMs, depart, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
    return;
  }
  Q_EMIT Occupe(true);
  if (erreurConnexion_) {  // the previous attempt failed: start from a fresh engine
    ArreterSon();
    InitialiserSon();
  }
  changerErreurConnexion(false);

  const bool silencieuse = relanceSilencieuse_;
  try {
    TListeIP liste = listeAdresses(OrdreFixe);
    const qsizetype total = liste.size();
    qsizetype tentative = 1;
    if (!silencieuse) Q_EMIT ErreurConnexionVisible(true);
    for (const TIP& ip : liste) {
      if (!silencieuse)
        Q_EMIT LegendeErreurConnexion(QStringLiteral("Connexion...\r(tentative %1/%2)").arg(tentative).arg(total));
      ++tentative;
      if (essayerAdresse(ip)) break;
    }
    liste.clear();

    if (fluxAudio_ != 0) {
      poserVolume(0);
      BASS_ChannelPlay(fluxAudio_, false);
      if (relanceEnMuet_)
        PauseSon();
      else
        demarrerFondu(kDureeFonduMs, 0, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
      // The callback is registered before the current title is read, so that
      // a title arriving in between is not lost.
      BASS_ChannelSetSync(fluxAudio_, MoteurSync::Meta, 0, &TUniteSon::SurNouveauTitre, this);
      lireTitreCourant();
    }
  } catch (const std::exception&) {
    // Out of memory, or the engine could not start a stream's thread: the
    // connection fails as if no address had answered, and the listener sees
    // it on the connection label like any failed connection.
    libererFlux();
  }
  const bool reussie = fluxAudio_ != 0;
  changerErreurConnexion(!reussie);
  Q_EMIT ErreurConnexionVisible(false);
  if (!reussie) Q_EMIT LegendeErreurConnexion(QString());
  Q_EMIT ConnexionTerminee(reussie, silencieuse);
  Q_EMIT Occupe(false);
}

bool TUniteSon::JouerPodcast(const QString& Adresse) {
  if (finFondu_ == FinFondu::Arret) terminerArret();
  const bool pauseEnCours = finFondu_ == FinFondu::Pause;
  const bool reprise = podcastEnCours_ && (muet_ || pauseEnCours);
  if (!reprise) {
    Q_EMIT Occupe(true);
    if (fluxAudio_ != 0) {
      terminerArret();
      InitialiserSon();
    }
  }
  const float depart = reprise && pauseEnCours ? VolumeCanal() : 0.0f;
  fondu_.stop();
  finFondu_ = FinFondu::Aucune;
  muet_ = false;
  bool resultat = false;
  try {
    if (fluxAudio_ == 0) {
      Q_EMIT PodcastFerme();
      BASS_SetConfig(MoteurOption::Prechargement, 75);
      fluxAudio_ = BASS_StreamCreateURL(Adresse.toUtf8().constData(), 0, kOptionsFlux, nullptr, nullptr);
      if (fluxAudio_ != 0) {
        const std::uint64_t longueur = BASS_ChannelGetLength(fluxAudio_, MoteurPosition::Octets);
        int maximum = 0;
        if (longueur != MoteurEchec64) maximum = int(std::ceil(BASS_ChannelBytes2Seconds(fluxAudio_, longueur)));
        Q_EMIT PodcastOuvert(maximum);
      }
    }
    if (fluxAudio_ != 0) {
      poserVolume(depart);
      resultat = BASS_ChannelPlay(fluxAudio_, false);
      const double position =
          BASS_ChannelBytes2Seconds(fluxAudio_, BASS_ChannelGetPosition(fluxAudio_, MoteurPosition::Octets));
      Q_EMIT PodcastPosition(int(std::lround(position + 0.5)));
      demarrerFondu(kDureeFonduMs, depart, float(CourbeVolume(float(volume_))), FinFondu::Aucune);
    }
  } catch (const std::exception&) {
    // Out of memory, or the engine could not start the stream's thread: the
    // podcast does not play, which the caller learns from the result.
    resultat = false;
  }
  podcastEnCours_ = resultat;
  changerMusique(kMusiquePodcast);  // also when the podcast failed to open
  if (!reprise) Q_EMIT Occupe(false);
  return resultat;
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
  const QString mot = kMotStation.toUpper();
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
