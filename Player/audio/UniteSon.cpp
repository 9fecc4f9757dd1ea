#include "UniteSon.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "IniFile.h"
#include "MoteurAudio.h"
#include "Texte.h"

std::uint32_t FluxAudio = 0;
bool PodcastEnCours = false;
bool Muet = false;
bool TamponNormal = true;

namespace {

const QString kMotStation = QStringLiteral("ampliphonie");
constexpr int kDelaiReseauMs = 2000;

IFenetreSon* g_fenetre = nullptr;

std::mutex g_verrouMusique;  // guards g_musique
TMusiqueEnCours g_musique;

IFenetreSon& fenetre() {
  static FenetreAbsente sansFenetre;
  return g_fenetre ? *g_fenetre : sansFenetre;
}

// Delphi's Trim: every character up to the space goes at both ends.
QString rogner(const QString& texte) {
  qsizetype debut = 0;
  qsizetype fin = texte.size();
  while (debut < fin && texte.at(debut).unicode() <= ' ') ++debut;
  while (fin > debut && texte.at(fin - 1).unicode() <= ' ') --fin;
  return texte.mid(debut, fin - debut);
}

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

void attendre(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs on the engine's stream thread each time new metadata arrive.
void SurNouveauTitre(std::uint32_t, std::uint32_t canal, std::uint32_t, void*) {
  try {
    const char* tags = BASS_ChannelGetTags(canal, MoteurTag::Meta);
    std::lock_guard verrou(g_verrouMusique);
    LireTitre(tags, g_musique.Titre, g_musique.Artiste);
  } catch (...) {
  }
}

}  // namespace

void DefinirFenetreSon(IFenetreSon* f) { g_fenetre = f; }

TMusiqueEnCours MusiqueEnCours() {
  std::lock_guard verrou(g_verrouMusique);
  return g_musique;
}

void DefinirMusiqueEnCours(const TMusiqueEnCours& musique) {
  std::lock_guard verrou(g_verrouMusique);
  g_musique = musique;
}

void InitialiserSon() {
  try {
    BASS_Init(-1, 44100, 0, nullptr);
    if (TamponNormal) {
      BASS_SetConfig(MoteurOption::Prechargement, 75);
      BASS_SetConfig(MoteurOption::TamponReseau, std::uint32_t(std::clamp(fenetre().DureeTampon(), 0, 5000)));
    } else {
      BASS_SetConfig(MoteurOption::Prechargement, 0);
      BASS_SetConfig(MoteurOption::TamponReseau, 100);
    }
    BASS_SetConfig(MoteurOption::DelaiReseau, kDelaiReseauMs);
    BASS_StreamFree(FluxAudio);
  } catch (...) {
  }
}

bool SonActif() { return FluxAudio != 0 && BASS_ChannelIsActive(FluxAudio) != MoteurEtat::Arrete; }

int CourbeVolume(float V) {
  const double v = V;
  int resultat = int(std::nearbyint(0.008 * v * v + 0.2 * v));  // halves to even
  if (V != 0 && resultat < 1) resultat = 1;
  return std::clamp(resultat, 0, 100);
}

void AppliquerVolume(float V) {
  try {
    if (FluxAudio != 0 && !Muet) BASS_ChannelSetAttribute(FluxAudio, MoteurAttribut::Volume, V / 100.0f);
  } catch (...) {
  }
}

float VolumeCanal() {
  float v = 0;
  if (FluxAudio == 0 || !BASS_ChannelGetAttribute(FluxAudio, MoteurAttribut::Volume, &v)) return 0;
  return v * 100.0f;
}

void FonduVolume(int Duree, float Depart, float Arrivee) {
  if (FluxAudio == 0) return;
  const int n = Duree / 10;
  for (int k = 1; k <= n; ++k) {
    try {
      AppliquerVolume(Depart + (Arrivee - Depart) / float(n) * float(k));
      attendre(10);
    } catch (...) {
    }
  }
  AppliquerVolume(Arrivee);
}

void ArreterSon() {
  try {
    FonduVolume(200, VolumeCanal(), 0);
    BASS_Free();
    PodcastEnCours = false;
    if (g_fenetre) {
      g_fenetre->ActiverHorlogePodcast(false);
      g_fenetre->ReinitialiserBarrePodcast();
    }
    FluxAudio = 0;
  } catch (...) {
  }
}

void PauseSon() {
  FonduVolume(200, VolumeCanal(), 0);
  Muet = true;
  if (PodcastEnCours) BASS_ChannelPause(FluxAudio);
}

QString AdresseReglageIP(const QString& valeur) {
  QString adresse = valeur.toLower();
  // An address that already names https keeps it: "http://https://..." opens nothing.
  if (!adresse.isEmpty() && !adresse.startsWith(QLatin1String("http://")) &&
      !adresse.startsWith(QLatin1String("https://")))
    adresse.prepend(QLatin1String("http://"));
  return adresse;
}

void Connecter(bool OrdreFixe) {
  PodcastEnCours = false;
  Muet = false;
  IFenetreSon& f = fenetre();
  if (FluxAudio != 0) {  // resume from a pause: the stream is still connected
    AppliquerVolume(0);
    FonduVolume(200, 0, float(CourbeVolume(float(f.Volume()))));
    return;
  }
  const bool curseur = !f.ApplicationCachee();
  try {
    if (curseur) f.CurseurOccupe(true);
    if (f.HorlogeErreurConnexionActive()) {
      f.ActiverHorlogeErreurConnexion(false);
      ArreterSon();
      InitialiserSon();
    }
    f.ActiverHorlogeErreurConnexion(false);

    TListeIP liste;
    try {
      const QString fichier = f.FichierIni();
      if (!fichier.isEmpty()) {
        const QString ip = AdresseReglageIP(TIniFile(fichier).ReadString(QStringLiteral("Général"),
                                                                          QStringLiteral("IP"), QString()));
        if (!ip.isEmpty()) AjouterAdresse(liste, ip, false);
      }
    } catch (...) {
    }
    for (const QString& a : f.ListeAdresses()) AjouterAdresse(liste, a, true);
    for (const QString& a : f.ListeAdressesSecours()) AjouterAdresse(liste, a, true);
    if (!OrdreFixe) MelangerAdresses(liste);

    const qsizetype total = liste.size();
    qsizetype tentative = 1;
    const bool silencieux = f.RelanceSilencieuse();
    if (!silencieux) f.AfficherErreurConnexion(true);
    for (const TIP& ip : liste) {
      if (FluxAudio != 0) break;
      if (!silencieux)
        f.LegendeErreurConnexion(QStringLiteral("Connexion...\r(tentative %1/%2)").arg(tentative).arg(total));
      FluxAudio = BASS_StreamCreateURL(ip.Adresse.toUtf8().constData(), 0, 0x800000, nullptr, nullptr);
      ++tentative;
      try {
        if (FluxAudio != 0 && ip.VerifierNom && !NomStationValide(BASS_ChannelGetTags(FluxAudio, MoteurTag::Icy))) {
          BASS_Free();
          FluxAudio = 0;
          InitialiserSon();
        }
      } catch (...) {
      }
    }
    liste.clear();

    if (FluxAudio != 0) {
      AppliquerVolume(0);
      BASS_ChannelPlay(FluxAudio, false);
      if (f.RelanceEnMuet())
        PauseSon();
      else
        FonduVolume(200, 0, float(CourbeVolume(float(f.Volume()))));
      // The callback is registered before the current title is read, so that
      // a title arriving in between is not lost.
      BASS_ChannelSetSync(FluxAudio, MoteurSync::Meta, 0, &SurNouveauTitre, nullptr);
      {
        const char* tags = BASS_ChannelGetTags(FluxAudio, MoteurTag::Meta);
        std::lock_guard verrou(g_verrouMusique);
        LireTitre(tags, g_musique.Titre, g_musique.Artiste);
      }
    }
    const bool erreur = FluxAudio == 0;
    f.ActiverHorlogeErreurConnexion(erreur);
    f.AfficherErreurConnexion(false);
    if (erreur) {
      f.LegendeErreurConnexion(QString());
      f.EtiquetteErreurConnexion(2);
    }
    if (!silencieux) f.LegendeNombreConnectes(QString());
    f.IntervalleHorlogeCheckConnectes(1000);
  } catch (...) {
  }
  if (curseur) f.CurseurOccupe(false);
}

bool JouerPodcast(const QString& Adresse) {
  IFenetreSon& f = fenetre();
  const bool reprise = PodcastEnCours && Muet;
  const bool curseur = !reprise && !f.ApplicationCachee();
  bool resultat = false;
  try {
    if (!reprise) {
      if (curseur) f.CurseurOccupe(true);
      if (FluxAudio != 0) {
        ArreterSon();
        InitialiserSon();
      }
    }
    Muet = false;
    if (FluxAudio == 0) {
      f.ReinitialiserBarrePodcast();
      BASS_SetConfig(MoteurOption::Prechargement, 75);
      FluxAudio = BASS_StreamCreateURL(Adresse.toUtf8().constData(), 0, 0x800000, nullptr, nullptr);
      if (FluxAudio != 0) {
        const std::uint64_t longueur = BASS_ChannelGetLength(FluxAudio, MoteurPosition::Octets);
        int maximum = 0;
        if (longueur != MoteurEchec64)
          maximum = int(std::ceil(BASS_ChannelBytes2Seconds(FluxAudio, longueur)));
        f.PreparerBarrePodcast(maximum);
        f.ActiverHorlogePodcast(true);
      }
    }
    if (FluxAudio != 0) {
      AppliquerVolume(0);
      resultat = BASS_ChannelPlay(FluxAudio, false);
      const double position =
          BASS_ChannelBytes2Seconds(FluxAudio, BASS_ChannelGetPosition(FluxAudio, MoteurPosition::Octets));
      f.PositionBarrePodcast(int(std::lround(position + 0.5)));
      FonduVolume(200, 0, float(CourbeVolume(float(f.Volume()))));
    }
  } catch (...) {
  }
  PodcastEnCours = resultat;
  DefinirMusiqueEnCours({QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus."),
                         QStringLiteral("Vous écoutez un podcast.")});
  if (curseur) f.CurseurOccupe(false);
  return resultat;
}

bool LireSpectre(TSpectre& Sortie) {
  float fft[2048];
  BASS_ChannelGetData(FluxAudio, fft, MoteurDonnees::Fft2048);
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
    if (!s.isEmpty()) {
      const qsizetype tiret = s.indexOf(QLatin1String(" - "));
      if (tiret >= 0) {
        Titre = s.mid(tiret + 3);
        Artiste = s.left(tiret);
      } else {
        Titre = s;
        Artiste.clear();
      }
    }
    Titre = nettoyerChamp(Titre);
    Artiste = nettoyerChamp(Artiste);
  } catch (...) {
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
