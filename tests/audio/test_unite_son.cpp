// The live stream player against streams on loopback, through a stand-in
// window, on the null output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Attente.h"
#include "FenetreEssai.h"
#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "UniteSon.h"

namespace {

using amp::test::attendreQue;
using amp::test::Horloge;

std::string g_tonalite;  // 1 kHz, 10 s

class Son : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);
    if (g_tonalite.empty()) g_tonalite = Mp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  }

  void SetUp() override {
    ASSERT_FALSE(g_tonalite.empty());
    serveur_.ajouter("/live", direct("Radio Ampliphonie"));
    serveur_.ajouter("/live2", direct("Ampliphonie secours"));
    serveur_.ajouter("/etranger", direct("Other Radio"));
    serveur_.ajouter("/ip-etranger", direct("Other Radio"));
    ServeurEssai::Route page;
    page.type = "text/html";
    page.corps = "<html><body>Bienvenue</body></html>";
    serveur_.ajouter("/page", page);
    ServeurEssai::Route podcast;
    podcast.corps = g_tonalite;
    podcast.plages = true;
    serveur_.ajouter("/podcast.mp3", podcast);
    serveur_.definirTitre("/live", "Artiste Un - Titre Un");

    BrancherFenetreEssai(fenetre_);
    ArreterSon();
    InitialiserSon();
  }

  void TearDown() override {
    DebrancherFenetreEssai();
  }

  ServeurEssai::Route direct(const std::string& nom) {
    ServeurEssai::Route r;
    r.genre = ServeurEssai::Genre::Direct;
    r.corps = g_tonalite;
    r.nomIcy = nom;
    r.metaint = 8000;
    r.rafale = 32000;
    return r;
  }

  QString adresse(const std::string& chemin) { return QString::fromStdString(serveur_.adresse(chemin)); }
  QString adresseMorte() { return QStringLiteral("http://127.0.0.1:1/live"); }

  void ecrireIp(const QString& ip) {
    const QString chemin = QDir::temp().filePath(QStringLiteral("Ampliphonie le Player.ini"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Général]\r\nIP=%1\r\n").arg(ip).toUtf8());
    fenetre_.fichierIni = chemin;
  }

  ServeurEssai serveur_;
  FenetreEssai fenetre_;
};

TEST_F(Son, OrdreFixeEtCompteurDeTentatives) {
  fenetre_.listeAdresses = {adresseMorte(), adresse("/etranger"), adresse("/page")};
  fenetre_.listeAdressesSecours = {adresse("/live"), adresse("/live2")};
  fenetre_.volume = 50;
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  const QStringList attendues = {"Connexion...\r(tentative 1/5)", "Connexion...\r(tentative 2/5)",
                                 "Connexion...\r(tentative 3/5)", "Connexion...\r(tentative 4/5)"};
  EXPECT_EQ(fenetre_.legendesErreur, attendues);
  EXPECT_EQ(serveur_.requetes("/etranger"), 1);  // answered, but with another station's name
  EXPECT_EQ(serveur_.requetes("/page"), 1);
  EXPECT_EQ(serveur_.requetes("/live"), 1);
  EXPECT_EQ(serveur_.requetes("/live2"), 0);
  EXPECT_FALSE(fenetre_.erreurConnexionVisible);
  EXPECT_FALSE(fenetre_.horlogeErreur);
  EXPECT_EQ(fenetre_.legendeConnectes, "");
  EXPECT_EQ(fenetre_.intervalleConnectes, 1000);
  EXPECT_EQ(fenetre_.curseurOccupe, 0);
  EXPECT_TRUE(SonActif());
  EXPECT_FALSE(Muet);
  EXPECT_NEAR(VolumeCanal(), 30.0f, 0.01f);  // CourbeVolume(50)
  const TMusiqueEnCours musique = MusiqueEnCours();
  EXPECT_EQ(musique.Artiste, "Artiste Un");
  EXPECT_EQ(musique.Titre, "Titre Un");
}

TEST_F(Son, LeReglageIpPasseEnPremierSansVerificationDuNom) {
  ecrireIp(QStringLiteral("127.0.0.1:%1/IP-ETRANGER").arg(serveur_.port()));  // no scheme, upper case
  fenetre_.listeAdresses = {adresse("/live")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_EQ(serveur_.requetes("/ip-etranger"), 1);
  EXPECT_EQ(serveur_.requetes("/live"), 0);
  EXPECT_EQ(fenetre_.legendesErreur, QStringList{"Connexion...\r(tentative 1/2)"});
}

TEST_F(Son, AucuneAdresseNeRepond) {
  fenetre_.listeAdresses = {adresseMorte(), adresse("/page"), adresse("/etranger")};
  Connecter(true);
  EXPECT_EQ(FluxAudio, 0u);
  EXPECT_EQ(fenetre_.legendesErreur.size(), 4);  // three attempts, then the empty caption
  EXPECT_TRUE(fenetre_.horlogeErreur);
  EXPECT_EQ(fenetre_.etiquetteErreur, 2);
  EXPECT_EQ(fenetre_.legendeErreur, "");
  EXPECT_FALSE(fenetre_.erreurConnexionVisible);
  EXPECT_FALSE(SonActif());

  // The next attempt starts from a reset engine and succeeds.
  fenetre_.listeAdresses = {adresse("/live")};
  Connecter(true);
  EXPECT_NE(FluxAudio, 0u);
  EXPECT_FALSE(fenetre_.horlogeErreur);
}

TEST_F(Son, ListeVideEchoueAussitot) {
  fenetre_.relanceSilencieuse = true;
  fenetre_.legendeConnectes = "12";
  Connecter(true);
  EXPECT_EQ(FluxAudio, 0u);
  EXPECT_TRUE(fenetre_.horlogeErreur);
  EXPECT_EQ(fenetre_.legendesErreur, QStringList{""});  // no attempt shown
  EXPECT_EQ(fenetre_.legendeConnectes, "12");           // a silent retry leaves the count alone
}

TEST_F(Son, PauseEtRepriseSansNouvelleConnexion) {
  fenetre_.listeAdresses = {adresse("/live")};
  fenetre_.volume = 1;
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_NEAR(VolumeCanal(), 1.0f, 0.01f);  // volume 1 is 1 %, not 0
  fenetre_.volume = 100;
  const std::uint32_t flux = FluxAudio;
  PauseSon();
  EXPECT_TRUE(Muet);
  EXPECT_EQ(VolumeCanal(), 0.0f);
  EXPECT_TRUE(SonActif());  // the live stream keeps running silently
  EXPECT_NE(BASS_ChannelIsActive(FluxAudio), MoteurEtat::Pause);  // not paused, only silent
  AppliquerVolume(80);  // muted: no effect
  EXPECT_EQ(VolumeCanal(), 0.0f);

  Connecter(true);
  EXPECT_EQ(FluxAudio, flux);
  EXPECT_FALSE(Muet);
  EXPECT_EQ(serveur_.requetes("/live"), 1);
  EXPECT_NEAR(VolumeCanal(), 100.0f, 0.01f);
}

TEST_F(Son, RelanceEnMuetLaisseLeFluxMuet) {
  fenetre_.listeAdresses = {adresse("/live")};
  fenetre_.relanceEnMuet = true;
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_TRUE(Muet);
  EXPECT_EQ(VolumeCanal(), 0.0f);
  EXPECT_TRUE(SonActif());
}

TEST_F(Son, TitresDuFlux) {
  fenetre_.listeAdresses = {adresse("/live")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  // Icecast sends Latin-1 titles on MP3 mounts.
  serveur_.definirTitre("/live", "Caf\xe9 & Cie - Ol\xe9");
  ASSERT_TRUE(attendreQue([] { return MusiqueEnCours().Titre == QStringLiteral("Olé"); }, 8000));
  EXPECT_EQ(MusiqueEnCours().Artiste, QStringLiteral("Café && Cie"));
  serveur_.definirTitre("/live", "Caf\xc3\xa9 - Cr\xc3\xa8me");  // UTF-8 from another server
  ASSERT_TRUE(attendreQue([] { return MusiqueEnCours().Titre == QStringLiteral("Crème"); }, 8000));
  EXPECT_EQ(MusiqueEnCours().Artiste, QStringLiteral("Café"));
}

TEST_F(Son, FluxQuiTombe) {
  auto r = direct("Radio Ampliphonie");
  r.coupure = 40000;
  serveur_.ajouter("/coupe", r);
  fenetre_.listeAdresses = {adresse("/coupe")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  EXPECT_TRUE(SonActif());
  EXPECT_TRUE(attendreQue([] { return !SonActif(); }, 15000));
  EXPECT_NE(FluxAudio, 0u);  // the handle stays; the window notices through SonActif
}

TEST_F(Son, NiveauxDuSpectre) {
  fenetre_.listeAdresses = {adresse("/live")};
  Connecter(true);
  ASSERT_NE(FluxAudio, 0u);
  TSpectre s{};
  ASSERT_TRUE(attendreQue([&] { return LireSpectre(s); }, 5000));
  float somme = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    EXPECT_GE(s[i], 0.0f);
    EXPECT_LE(s[i], 1.0f);
    somme += s[i];
  }
  EXPECT_FLOAT_EQ(s[0], somme);
  // 1 kHz is bin 46.4: band 4 (bins 42 to 51).
  EXPECT_EQ(std::max_element(s.begin() + 1, s.end()) - s.begin(), 5);

  PauseSon();  // the display follows the audible volume
  EXPECT_FALSE(LireSpectre(s));
  EXPECT_EQ(s[0], 0.0f);

  ArreterSon();  // nothing open: an error, the bands stay as they were
  s.fill(0.5f);
  EXPECT_FALSE(LireSpectre(s));
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[1], 0.5f);
}

TEST_F(Son, PodcastPauseEtReprise) {
  fenetre_.listeAdresses = {adresse("/live")};
  Connecter(true);  // a live stream first: the podcast replaces it
  ASSERT_NE(FluxAudio, 0u);
  ASSERT_TRUE(JouerPodcast(adresse("/podcast.mp3")));
  EXPECT_TRUE(PodcastEnCours);
  EXPECT_FALSE(Muet);
  EXPECT_GE(fenetre_.maximumBarre, 10);
  EXPECT_LE(fenetre_.maximumBarre, 11);
  EXPECT_TRUE(fenetre_.horlogePodcast);
  EXPECT_GE(fenetre_.positionBarre, 0);
  EXPECT_EQ(MusiqueEnCours().Artiste, QStringLiteral("Vous écoutez un podcast."));
  EXPECT_EQ(fenetre_.curseurOccupe, 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  PauseSon();
  EXPECT_TRUE(Muet);
  EXPECT_EQ(BASS_ChannelIsActive(FluxAudio), MoteurEtat::Pause);
  const std::uint64_t position = BASS_ChannelGetPosition(FluxAudio, 0);
  const int requetes = serveur_.requetes("/podcast.mp3");
  const int reinitialisations = fenetre_.reinitialisationsBarre;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(FluxAudio, 0), position);

  ASSERT_TRUE(JouerPodcast(adresse("/podcast.mp3")));  // resumes where it stopped
  EXPECT_EQ(serveur_.requetes("/podcast.mp3"), requetes);
  EXPECT_EQ(fenetre_.reinitialisationsBarre, reinitialisations);
  EXPECT_GE(BASS_ChannelGetPosition(FluxAudio, 0), position);
  EXPECT_LT(BASS_ChannelGetPosition(FluxAudio, 0), position + 44100 * 8 * 2);

  ArreterSon();
  EXPECT_EQ(FluxAudio, 0u);
  EXPECT_FALSE(PodcastEnCours);
  EXPECT_FALSE(fenetre_.horlogePodcast);
  EXPECT_GT(fenetre_.reinitialisationsBarre, reinitialisations);
}

TEST_F(Son, PodcastQuiNeSOuvrePas) {
  DefinirMusiqueEnCours({"t", "a"});
  EXPECT_FALSE(JouerPodcast(adresse("/page")));
  EXPECT_FALSE(PodcastEnCours);
  EXPECT_EQ(FluxAudio, 0u);
  EXPECT_EQ(MusiqueEnCours().Artiste, QStringLiteral("Vous écoutez un podcast."));
  EXPECT_EQ(MusiqueEnCours().Titre,
            QStringLiteral("Pour relancer l'écoute en direct, cliquez sur l'icône \"Play\" ci-dessus."));
  EXPECT_EQ(fenetre_.curseurOccupe, 0);
}

}  // namespace
