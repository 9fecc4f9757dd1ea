// The display rooms on the real sound unit, as the application object
// creates and wires them, listening to the demo station's live stream: the title the stream announces is laid out at
// once ("&" single in the hint and the clipboard text, "&&&" in the stored tray tip), the spectrum draws the levels
// read from the stream, the stop brings the idle state back, and the listener count asks the station while the live
// stream plays.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "ApplicationQt.h"

#include <cstdlib>
#include <memory>

#include "ApplicationAmpliphonie.h"
#include "Connectes.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "IniFile.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "MoteurAudio.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Reglages.h"
#include "Ressources.h"
#include "StationDemo.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

namespace {

const QString kBase = QStringLiteral("Ampliphonie le Player 1.2.0.7");

QFont PoliceFenetre(int taillePixels) {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  police.setPixelSize(taillePixels);
  return police;
}

class AffichageDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    // No sound server: the engine plays to no device.
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-affichage/native", 1);
    ASSERT_TRUE(station_.Demarrer(R"({"titres": ["Les Volts - Rock & Roll"], "duree_titre": 0,
                                      "document": {"con": 12}})"))
        << "station";
    ASSERT_TRUE(config_.isValid());
    ancienneStation_ = qgetenv("AMPLIPHONIE_STATION_URL");
    qputenv("AMPLIPHONIE_STATION_URL", station_.Adresse().toLocal8Bit());
    preferences_ = std::make_unique<TPreferences>(config_.path() + QStringLiteral("/reglages.ini"));
    application_ = std::make_unique<TApplicationAmpliphonie>(*preferences_,
                                                             TPolicesAffichage{PoliceFenetre(13), PoliceFenetre(12)});
    son_ = &application_->Son();
    titre_ = &application_->TitreArtiste();
    son_->DefinirTampon(true, 1000);
    son_->ArreterSon();
    son_->InitialiserSon();
  }
  void TearDown() override {
    application_.reset();
    preferences_.reset();
    qputenv("AMPLIPHONIE_STATION_URL", ancienneStation_);
    BASS_Free();
  }
  void Ecouter() {
    son_->DefinirAdresses({station_.Url(QStringLiteral("/live"))}, {});
    QSignalSpy fin(son_, &TUniteSon::ConnexionTerminee);
    son_->Connecter(true);
    ASSERT_TRUE(fin.wait(30000));
    ASSERT_NE(son_->FluxAudio(), 0u);
  }

  amp::test::StationDemo station_;
  QTemporaryDir config_;
  QByteArray ancienneStation_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TApplicationAmpliphonie> application_;
  TUniteSon* son_ = nullptr;
  TTitreArtiste* titre_ = nullptr;
};

TEST_F(AffichageDirect, LeTitreDuFluxSAfficheAussitotEtRepartALArret) {
  QSignalSpy bulles(titre_, &TTitreArtiste::InfoBulleChange);
  ASSERT_NO_FATAL_FAILURE(Ecouter());
  // No tick is running: the announcement itself lays the lines out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre_->LegendeTitre() == QStringLiteral("Les Volts"); }, 10000))
      << "titre_->LegendeTitre()";
  EXPECT_EQ(titre_->LegendeArtiste(), QStringLiteral("Rock && Roll"));
  EXPECT_EQ(titre_->Page().Astuce,
            QStringLiteral("Groupe/Animateur     : Les Volts\r    Titre/Emission        : Rock & Roll"));
  EXPECT_EQ(titre_->InfoBulle(),
            kBase + QStringLiteral("\r\rGroupe/Animateur : Les Volts\rTitre/Emission        : Rock &&& Roll"));
  EXPECT_EQ(titre_->TexteACopier(), QStringLiteral("Les Volts - Rock & Roll"));

  QSignalSpy arret(son_, &TUniteSon::ArretTermine);
  son_->ArreterSon();
  ASSERT_TRUE(arret.count() == 1 || arret.wait(3000));
  titre_->AfficherTitreArtiste();
  EXPECT_TRUE(titre_->LegendeTitre().isEmpty());
  EXPECT_TRUE(titre_->LegendeArtiste().isEmpty());
  EXPECT_EQ(bulles.last().at(0).toString(), kBase);
  EXPECT_EQ(titre_->TexteACopier(), std::nullopt);
}

TEST_F(AffichageDirect, ApresLArretUnDirectSansBlocDeTitreNeMontrePasLAncienTitre) {
  ASSERT_NO_FATAL_FAILURE(Ecouter());
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre_->LegendeTitre() == QStringLiteral("Les Volts"); }, 10000));
  QSignalSpy arret(son_, &TUniteSon::ArretTermine);
  son_->ArreterSon();
  ASSERT_TRUE(arret.count() == 1 || arret.wait(3000));
  son_->InitialiserSon();
  titre_->AfficherTitreArtiste();  // the display's tick: idle
  EXPECT_EQ(son_->MusiqueEnCours(), TMusiqueEnCours{});

  // A stream whose first title block is far away: what is on air is not known yet.
  ASSERT_TRUE(station_.Modifier(R"({"metaint": 16000000})"));
  ASSERT_NO_FATAL_FAILURE(Ecouter());
  titre_->AfficherTitreArtiste();
  EXPECT_TRUE(titre_->LegendeTitre().isEmpty()) << titre_->LegendeTitre().toStdString();
  EXPECT_TRUE(titre_->LegendeArtiste().isEmpty()) << titre_->LegendeArtiste().toStdString();
  EXPECT_EQ(titre_->TexteACopier(), std::nullopt);
}

TEST_F(AffichageDirect, LeSpectreDessineLesNiveauxLusDuFlux) {
  ASSERT_NO_FATAL_FAILURE(Ecouter());
  TMiniSpectrum spectre;
  spectre.resize(230, 49);
  spectre.setEnabled(true);
  spectre.show();
  // One reading per tick, handed to the control as playback hands it; once
  // the sound has faded in, the bars show.
  QImage image(230, 49, QImage::Format_ARGB32_Premultiplied);
  int allumes = 0;
  for (int tic = 0; tic < 100 && allumes == 0; ++tic) {
    QTest::qWait(80);
    TSpectre niveaux{};
    if (!son_->LireSpectre(niveaux)) continue;
    spectre.DefinirNiveaux(niveaux);
    image.fill(Qt::transparent);
    spectre.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) allumes += qAlpha(image.pixel(x, y)) != 0;
  }
  EXPECT_GT(allumes, 0);
  // Bars grow from the bottom: the bottom row is lit wherever a column is.
  for (int x = 0; x < image.width(); ++x) {
    bool colonne = false;
    for (int y = 0; y < image.height(); ++y) colonne = colonne || qAlpha(image.pixel(x, y)) != 0;
    if (colonne && qAlpha(image.pixel(x, image.height() - 1)) == 0) {
      ADD_FAILURE() << "column " << x << " lit above an unlit bottom row";
      break;
    }
  }
}

TEST_F(AffichageDirect, LeNombreDeConnectesEstDemandePendantLeDirect) {
  TConnectes& connectes = application_->Connectes();
  EXPECT_EQ(connectes.Version, QStringLiteral("1.2.0.7"));
  // Nothing open: no request; the count's timer runs from here.
  connectes.HorlogeCheckConnectesTimer();
  EXPECT_FALSE(connectes.DemandeEnCours());
  // The connection's end brings the next request a second later; the
  // answer goes through the directory's document back to the count.
  ASSERT_NO_FATAL_FAILURE(Ecouter());
  ASSERT_TRUE(QTest::qWaitFor([&] { return connectes.Nombre() == QStringLiteral("12 connectés"); }, 20000))
      << "connectes.Nombre()";
  EXPECT_FALSE(station_.Requetes(QStringLiteral("/~antenne/checkip.php")).isEmpty());
}

TEST(AffichageDirectFenetre, LeTitreDuDirectSurLaFenetreLaBulleEtLePressePapiers) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-affichage/native", 1);
  amp::test::StationDemo station;
  ASSERT_TRUE(station.Demarrer(R"({"titres": ["Les Volts - Rock & Roll"], "duree_titre": 0})")) << "station";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QByteArray ancienneConfig = qgetenv("XDG_CONFIG_HOME");
  const QByteArray ancienneStation = qgetenv("AMPLIPHONIE_STATION_URL");
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("AMPLIPHONIE_STATION_URL", station.Adresse().toLocal8Bit());
  const QString ini = config.path() + QStringLiteral("/reglages.ini");
  // The listener's own address: the station's live stream.
  TIniFile(ini).WriteString(kSectionGeneral, QStringLiteral("IP"), station.Url(QStringLiteral("/live")));
  {
    TPreferences preferences(ini);
    TFicheAmpliphonie fenetre(QStringLiteral("Ampliphonie le Player 1.2"), preferences);
    fenetre.findChild<TLecture*>()->Play(true);
    auto* titre = fenetre.findChild<QLabel*>(QStringLiteral("Titre"));
    auto* artiste = fenetre.findChild<QLabel*>(QStringLiteral("Artiste"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titre->text() == QStringLiteral("Les Volts"); }, 30000))
        << "titre->text()";
    EXPECT_EQ(artiste->text(), QStringLiteral("Rock & Roll"));
    EXPECT_TRUE(fenetre.findChild<QTimer*>(QStringLiteral("HorlogeAfficheTitreArtiste"))->isActive());
    EXPECT_TRUE(fenetre.findChild<TPiconeBarreTache*>(QStringLiteral("PIcone"))
                    ->InfoBulle()
                    .endsWith(QStringLiteral("\n\nGroupe/Animateur : Les Volts\nTitre/Emission        : Rock & Roll")));
    fenetre.findChild<QAction*>(QStringLiteral("Copier"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Les Volts - Rock & Roll"));

    // The spectrum's display step with a stream open: drawn while the
    // window is shown, disabled and not painted once it is hidden.
    auto* spectre = fenetre.findChild<TMiniSpectrum*>(QStringLiteral("Spectre"));
    struct Compteur : QObject {
      int peintures = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++peintures;
        return false;
      }
    } compteur;
    spectre->installEventFilter(&compteur);
    TSpectre niveaux{};
    niveaux.fill(0.5f);
    niveaux[0] = 14.5f;
    const auto etape = [&] {
      ASSERT_TRUE(QMetaObject::invokeMethod(&fenetre, "AfficherSpectre", Q_ARG(TSpectre, niveaux)));
    };
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_TRUE(spectre->isVisible());  // the live stream's mode shows it
    etape();
    EXPECT_TRUE(spectre->isEnabled());
    EXPECT_EQ(spectre->Niveaux(), niveaux);
    EXPECT_GT(compteur.peintures, 0);
    fenetre.hide();
    EXPECT_FALSE(spectre->isEnabled());
    compteur.peintures = 0;
    for (int i = 0; i < 5; ++i) etape();
    EXPECT_FALSE(spectre->isEnabled());
    EXPECT_EQ(compteur.peintures, 0);
    spectre->removeEventFilter(&compteur);
  }
  qputenv("XDG_CONFIG_HOME", ancienneConfig);
  qputenv("AMPLIPHONIE_STATION_URL", ancienneStation);
  BASS_Free();
}

}  // namespace
