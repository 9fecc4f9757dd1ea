// Live streams (ICY headers and metadata framing, pacing, drops) and podcast
// files (byte ranges).
#include "ConnexionBrute.h"
#include "Mp3.h"
#include "StationDemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>
#include <string>
#include <vector>

namespace {

using amp::test::ConnexionBrute;
using amp::test::StationDemo;
using amp::test::statutHttp;
using amp::test::valeurEntete;

// A file that cannot be opened comes back as an empty string, like an empty file. Callers catch
// that through its size or because no frame is found in it.
std::string LireMedia(const char* nom) {
  QFile f(QDir(QStringLiteral(AMP_STATION_MEDIA_TEST)).filePath(QString::fromLatin1(nom)));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The first n bytes of the looping frame sequence of a media file.
std::string DebutDuDirect(const char* nom, size_t n) {
  station::TramesMp3 trames;
  // Without frames the expected text is empty, so a comparison with any audio actually received
  // fails.
  if (!station::DecouperMp3(LireMedia(nom), trames)) return {};
  std::string sortie;
  // The index wraps at the frame count, so three frames give 0, 1, 2, 0, 1 and so on. The last
  // frame added may overshoot n, and the resize below cuts it there. The modulo needs at least one
  // frame, which a successful split provides.
  for (size_t i = 0; sortie.size() < n; i = (i + 1) % trames.Nombre()) sortie += trames.Trame(i);
  sortie.resize(n);
  return sortie;
}

TEST(StationDirect, LeBlocIcyVientApresExactementMetaintOctetsEtLesTitresChangent) {
  StationDemo station;
  // With 1000 bytes between blocks and about 16000 bytes per second, some 16 blocks pass during
  // each one-second title. That yields both title changes and empty blocks within a few seconds.
  ASSERT_TRUE(station.Demarrer(R"({"metaint": 1000, "rafale": 2, "duree_titre": 1,
                                   "titres": ["Zoé & Co - L'été", "B - Deux"]})"));
  ConnexionBrute c;
  ASSERT_TRUE(c.Ouvrir(station.Port()));
  ASSERT_TRUE(c.Get("/live", "Icy-MetaData: 1\r\n"));
  std::string entetes;
  ASSERT_TRUE(c.LireEntetes(entetes));
  EXPECT_EQ(statutHttp(entetes), 200);
  EXPECT_EQ(valeurEntete(entetes, "icy-name"), "Radio Ampliphonie");
  EXPECT_EQ(valeurEntete(entetes, "icy-metaint"), "1000");
  EXPECT_EQ(valeurEntete(entetes, "Content-Type"), "audio/mpeg");
  // Chunked encoding would put its own size lines between the audio bytes, and the fixed counts
  // read below would no longer fall on the length byte.
  EXPECT_EQ(valeurEntete(entetes, "Transfer-Encoding"), "");

  // The scenario is UTF-8 but the block carries Windows-1252, where é is the single byte E9. The
  // apostrophe inside the title is sent as it is, without escaping.
  const std::string titreA = "StreamTitle='Zo\xE9 & Co - L'\xE9t\xE9';";
  const std::string titreB = "StreamTitle='B - Deux';";
  std::string audio;
  std::vector<std::string> titres;  // the non-empty blocks, in order
  int vides = 0;
  const auto debut = std::chrono::steady_clock::now();
  // Read until both titles came twice (A B A or B A B) or 60 s passed.
  while (titres.size() < 3 && std::chrono::steady_clock::now() - debut < std::chrono::seconds(60)) {
    std::string morceau, longueur, bloc;
    // Each pass takes exactly one metaint of audio, then the length byte. One byte too many or too
    // few here would shift every later read.
    ASSERT_TRUE(c.Lire(1000, morceau));
    audio += morceau;
    ASSERT_TRUE(c.Lire(1, longueur));
    // The length byte counts units of 16 bytes, so 2 announces 32. The cast matters because a
    // plain char may be signed and would turn values above 127 negative.
    const size_t taille = static_cast<unsigned char>(longueur[0]) * 16u;
    // Zero means that no text follows and the title has not changed, so the next byte is audio
    // again.
    if (taille == 0) {
      ++vides;
      continue;
    }
    ASSERT_TRUE(c.Lire(taille, bloc));
    // The text stops at the first zero byte. When the text fills its block exactly, find returns
    // npos and substr keeps the whole block.
    const std::string texte = bloc.substr(0, bloc.find('\0'));
    EXPECT_EQ(bloc.find_first_not_of('\0', texte.size()), std::string::npos) << "padding";
    // Title B takes 23 bytes, so its block is 32 bytes with 9 zeros. Sixteen or more zeros would
    // mean that a shorter block was enough.
    EXPECT_LT(bloc.size() - texte.size(), 16u) << "more padding than needed";
    ASSERT_TRUE(texte == titreA || texte == titreB) << texte;
    if (!titres.empty()) {
      EXPECT_NE(titres.back(), texte) << "a block repeated an unchanged title";
    }
    titres.push_back(texte);
  }
  // A pass adds at most one title, so the loop leaves with exactly three, or with fewer when the
  // 60 s ran out.
  EXPECT_EQ(titres.size(), 3u) << "the title did not change on schedule";
  EXPECT_GT(vides, 0) << "no empty block while a title stayed";
  // With the blocks taken out, the body is the media's frames, looped.
  EXPECT_TRUE(audio == DebutDuDirect("direct.mp3", audio.size())) << "audio bytes differ";
}

TEST(StationDirect, PasDeMetadonneesSansDemandeEtUnDebitRegleApresLaRafale) {
  StationDemo station;
  ASSERT_TRUE(station.Demarrer(R"({"metaint": 1000, "rafale": 1, "titres": ["A - B"]})"));
  ConnexionBrute c;
  ASSERT_TRUE(c.Ouvrir(station.Port()));
  ASSERT_TRUE(c.Get("/live"));
  std::string entetes;
  ASSERT_TRUE(c.LireEntetes(entetes));
  EXPECT_EQ(valeurEntete(entetes, "icy-metaint"), "");
  EXPECT_EQ(valeurEntete(entetes, "icy-br"), "128");
  const auto debut = std::chrono::steady_clock::now();
  std::string corps;
  c.LireJusquaFin(corps, 3000);  // the stream never ends: this stops at the deadline
  // The real elapsed time is used because the read may overrun its 3 s. At 3 s the limit below is
  // (1 + 3 + 2) * 16000 * 1.5 = 144000 bytes, against about 64000 for a one-second burst plus
  // three paced seconds.
  const double ecoule = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  ASSERT_GT(corps.size(), 16000u) << "not even the burst arrived";
  // 128 kbit/s = 16000 bytes/s: at most the burst plus the time spent, with room.
  EXPECT_LT(corps.size(), static_cast<size_t>((1 + ecoule + 2) * 16000 * 1.5)) << "not paced";
  // Since the request did not ask for metadata, even a lone zero length byte in the body would
  // break this comparison.
  EXPECT_TRUE(corps == DebutDuDirect("direct.mp3", corps.size())) << "metadata or other bytes inserted";
}

TEST(StationDirect, AutreStationSilenceEtCoupure) {
  StationDemo station;
  // One scenario serves the three blocks below. Each block has its own connection, so what one
  // stream does cannot disturb the reading of the next.
  ASSERT_TRUE(station.Demarrer(R"({"coupure": 1, "rafale": 1})"));
  {
    ConnexionBrute c;
    ASSERT_TRUE(c.Ouvrir(station.Port()));
    ASSERT_TRUE(c.Get("/live-autre", "Icy-MetaData: 1\r\n"));
    std::string entetes;
    ASSERT_TRUE(c.LireEntetes(entetes));
    const std::string nom = valeurEntete(entetes, "icy-name");
    EXPECT_FALSE(nom.empty());
    std::string sansEspaces;
    // Spaces are dropped and letters raised so that a spelling such as "Ampli Phonie" is caught
    // too. The cast keeps toupper away from negative values, for which its behaviour is undefined.
    for (char ch : nom)
      if (ch != ' ') sansEspaces += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(sansEspaces.find("AMPLIPHONIE"), std::string::npos) << nom;
  }
  {
    ConnexionBrute c;
    ASSERT_TRUE(c.Ouvrir(station.Port()));
    ASSERT_TRUE(c.Get("/live-silence"));
    std::string entetes, corps;
    ASSERT_TRUE(c.LireEntetes(entetes));
    EXPECT_EQ(valeurEntete(entetes, "icy-name"), "Radio Ampliphonie");
    // 20000 bytes is more than the one-second burst of 16000, so the comparison also covers audio
    // sent at the regulated pace.
    ASSERT_TRUE(c.Lire(20000, corps));
    EXPECT_TRUE(corps == DebutDuDirect("silence.mp3", corps.size()));
  }
  {
    ConnexionBrute c;
    ASSERT_TRUE(c.Ouvrir(station.Port()));
    ASSERT_TRUE(c.Get("/live-coupure"));
    std::string entetes, corps;
    ASSERT_TRUE(c.LireEntetes(entetes));
    EXPECT_EQ(statutHttp(entetes), 200);
    // A true result means the station ended the connection before the 30 s deadline, unlike the
    // endless /live read above, which stops on its deadline.
    EXPECT_TRUE(c.LireJusquaFin(corps, 30000)) << "the connection was not dropped";
    EXPECT_GT(corps.size(), 16000u);
  }
}

// Entries of /proc/<pid>/fd and /proc/<pid>/task.
int Compter(qint64 pid, const char* quoi) {
  // QDir::System is needed because the entries of fd are links to sockets and pipes, which a plain
  // listing leaves out. A directory that is gone gives an empty list, hence 0.
  return static_cast<int>(QDir(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(quoi)))
                              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                              .size());
}

TEST(StationDirect, LesAuditeursQuiSeConnectentEtDecrochentNeLaissentRien) {
  StationDemo station;
  ASSERT_TRUE(station.Demarrer(R"({"rafale": 1, "titres": ["A - B"]})", 30000,
                               {QStringLiteral("--threads"), QStringLiteral("8")}));
  {
    ConnexionBrute chauffe;  // one full exchange first, so the pool exists
    ASSERT_TRUE(chauffe.Ouvrir(station.Port()));
    // Closing after the reply lets the read to the end return at once instead of waiting on a
    // connection kept open.
    ASSERT_TRUE(chauffe.Get("/~antenne/version.txt", "Connection: close\r\n"));
    std::string corps;
    ASSERT_TRUE(chauffe.LireJusquaFin(corps));
  }
  const int fdAvant = Compter(station.Pid(), "fd");
  const int filsAvant = Compter(station.Pid(), "task");
  // Zero would mean that /proc could not be read, and the comparisons at the end would then prove
  // nothing.
  ASSERT_GT(fdAvant, 0);
  for (int i = 0; i < 200; ++i) {
    ConnexionBrute c;
    ASSERT_TRUE(c.Ouvrir(station.Port())) << i;
    // The remainder of i by 4 picks the behaviour. Over 200 rounds, 50 send nothing, 50 ask for
    // /live and leave without reading, and the 100 even ones read the headers and 100 bytes of
    // /live-silence.
    if (i % 4 == 1) continue;  // connects and drops without a request
    ASSERT_TRUE(c.Get(i % 2 ? "/live" : "/live-silence", "Icy-MetaData: 1\r\n")) << i;
    if (i % 4 == 3) continue;  // drops before the answer
    std::string entetes, corps;
    ASSERT_TRUE(c.LireEntetes(entetes, 30000)) << i;
    ASSERT_TRUE(c.Lire(100, corps, 30000)) << i;
  }
  // Every stream notices its listener left at its next write: wait for that.
  int fd = 0, fils = 0;
  // Up to 300 tries 100 ms apart leave the station 30 s or more to let go of the last listeners.
  for (int essai = 0; essai < 300; ++essai) {
    fd = Compter(station.Pid(), "fd");
    fils = Compter(station.Pid(), "task");
    // The counts may also fall below the first measure, so the test asks for no more than before
    // rather than for equality.
    if (fd <= fdAvant && fils <= filsAvant) break;
    QThread::msleep(100);
  }
  EXPECT_LE(fd, fdAvant);
  EXPECT_LE(fils, filsAvant);
  // And it still serves.
  ConnexionBrute apres;
  ASSERT_TRUE(apres.Ouvrir(station.Port()));
  ASSERT_TRUE(apres.Get("/~antenne/version.txt"));
  std::string entetes;
  ASSERT_TRUE(apres.LireEntetes(entetes));
  EXPECT_EQ(statutHttp(entetes), 200);
  apres.Fermer();
  station.Arreter();
  // NormalExit together with code 0 shows that the station ended by itself when stopped, and
  // neither crashed nor had to be killed.
  EXPECT_EQ(station.StatutSortie(), QProcess::NormalExit);
  EXPECT_EQ(station.CodeSortie(), 0);
}

// Each test gets its own station and the bytes of podcast-1.mp3 read straight from disk, against
// which every body is compared.
class StationPodcasts : public ::testing::Test {
 protected:
  void SetUp() override {
    fichier = LireMedia("podcast-1.mp3");
    // The size guard also keeps the offsets used by the tests, such as 1000-1999 or the last 500
    // bytes, well inside the file.
    ASSERT_GT(fichier.size(), 100000u);
    ASSERT_TRUE(station.Demarrer(R"({})"));
  }
  // Status, headers and body of a GET with an optional Range.
  int Get(const std::string& chemin, const std::string& plage, std::string& entetes, std::string& corps) {
    ConnexionBrute c;
    // -1 stands for a connection or a read that failed, so it cannot be mistaken for an HTTP
    // status.
    if (!c.Ouvrir(station.Port())) return -1;
    c.Get(chemin, (plage.empty() ? "" : "Range: " + plage + "\r\n") + "Connection: close\r\n");
    if (!c.LireEntetes(entetes) || !c.LireJusquaFin(corps, 30000)) return -1;
    return statutHttp(entetes);
  }
  StationDemo station;
  std::string fichier;
};

TEST_F(StationPodcasts, PlagesDOctets) {
  const size_t n = fichier.size();
  // A range without a start counts from the end of the file. One that starts at n points just past
  // the last byte, n - 1, and so cannot be satisfied.
  struct Cas {
    std::string plage;
    int statut;
    size_t debut, longueur;
  } cas[] = {
      {"", 200, 0, n},
      {"bytes=1000-1999", 206, 1000, 1000},
      {"bytes=-500", 206, n - 500, 500},
      {"bytes=" + std::to_string(n - 10) + "-", 206, n - 10, 10},
      {"bytes=" + std::to_string(n) + "-", 416, 0, 0},
  };
  for (const Cas& c : cas) {
    std::string entetes, corps;
    ASSERT_EQ(Get("/podcasts/podcast-1.mp3", c.plage, entetes, corps), c.statut) << c.plage;
    if (c.statut == 416) continue;
    EXPECT_EQ(valeurEntete(entetes, "Accept-Ranges"), "bytes");
    ASSERT_EQ(corps.size(), c.longueur) << c.plage;
    EXPECT_TRUE(corps == fichier.substr(c.debut, c.longueur)) << c.plage;
    // The end in Content-Range is inclusive: 1000 bytes from offset 1000 must read 1000-1999,
    // hence the - 1.
    if (c.statut == 206) {
      EXPECT_EQ(valeurEntete(entetes, "Content-Range"), "bytes " + std::to_string(c.debut) + "-" +
                                                            std::to_string(c.debut + c.longueur - 1) + "/" +
                                                            std::to_string(n));
    }
  }
}

// A podcast is sent from the file kept in memory as it goes; a cut reply
// still announces the whole length and stops after the bytes asked for.
TEST_F(StationPodcasts, UnePanneTronqueCoupeLePodcastAvecOuSansPlage) {
  // The 5000 bytes count from the start of the range and not of the file: for "bytes=1000-" the
  // client receives bytes 1000 to 5999.
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/podcasts/podcast-1.mp3": {"type": "tronque", "octets": 5000}}})"));
  struct Cas {
    std::string plage;
    size_t debut, annonce;
  } cas[] = {{"", 0, fichier.size()}, {"bytes=1000-", 1000, fichier.size() - 1000}};
  for (const Cas& c : cas) {
    std::string entetes, corps;
    ConnexionBrute connexion;
    ASSERT_TRUE(connexion.Ouvrir(station.Port()));
    connexion.Get("/podcasts/podcast-1.mp3",
                  (c.plage.empty() ? "" : "Range: " + c.plage + "\r\n") + "Connection: close\r\n");
    ASSERT_TRUE(connexion.LireEntetes(entetes));
    // The read goes on until the connection closes, whatever Content-Length says, so a station
    // that left it open after the cut would fail here.
    EXPECT_TRUE(connexion.LireJusquaFin(corps, 30000)) << c.plage;
    EXPECT_EQ(valeurEntete(entetes, "Content-Length"), std::to_string(c.annonce)) << c.plage;
    EXPECT_TRUE(corps == fichier.substr(c.debut, 5000)) << c.plage << ": " << corps.size() << " bytes";
  }
}

TEST_F(StationPodcasts, LeCheminSansPlagesEnvoieToutLeFichierEtAccepteLesDoublesBarres) {
  std::string entetes, corps;
  // This path ignores the Range header: the answer is a plain 200 with the whole file and no
  // Content-Range.
  ASSERT_EQ(Get("/podcasts-sans-plages/podcast-1.mp3", "bytes=1000-1999", entetes, corps), 200);
  EXPECT_EQ(valeurEntete(entetes, "Content-Range"), "");
  EXPECT_TRUE(corps == fichier);
  ASSERT_EQ(Get("//podcasts/podcast-1.mp3", "bytes=0-9", entetes, corps), 206);
  EXPECT_TRUE(corps == fichier.substr(0, 10));
  EXPECT_EQ(Get("/podcasts/absent.mp3", "", entetes, corps), 404);
  // Once decoded, the name would be ../direct.mp3. The encoded slash must not lead out of the
  // podcasts, so the answer is the same 404 as for an absent file.
  EXPECT_EQ(Get("/podcasts/..%2Fdirect.mp3", "", entetes, corps), 404);
}

}  // namespace
