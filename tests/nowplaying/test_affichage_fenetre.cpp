// What the window draws of the display rooms: the two lines with their
// fonts, places and hints, the tray tip, the copy menu, the label
// NombreConnectes in its states and under the mouse, and the spectrum's
// display rule. The rooms' signals are sent as the rooms send them.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"

#include "Connectes.h"
#include "FicheAmpliphonie.h"
#include "InfoBulleMontree.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "MiseEnPageTitre.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "TitreArtiste.h"

namespace {

// No station server: every request fails at once.
const bool kSansStation = qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");
const QString kBase = QStringLiteral("Ampliphonie le Player 1.2.0.7");

class AffichageFenetre : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    fenetre_.reset();
    preferences_ = std::make_unique<TPreferences>(config_.path() + QStringLiteral("/reglages.ini"));
    fenetre_ = std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 1.2"), *preferences_);
  }
  void TearDown() override {
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }
  template <class T = QLabel>
  T* C(const char* nom) const {
    auto* objet = fenetre_->findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(objet, nullptr) << nom;
    return objet;
  }
  QColor Couleur(const char* nom) const { return C(nom)->palette().color(QPalette::WindowText); }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

TEST_F(AffichageFenetre, LaMiseEnPageArriveSurLesEtiquettesLesAstucesEtLaBulle) {
  auto* titre = C<TTitreArtiste>("TitreArtiste");
  const TMiseEnPageTitre page =
      MiseEnPageTitre(QStringLiteral("Les Volts"), QStringLiteral("Rock && Roll"), false, kBase, fenetre_->font());
  Q_EMIT titre->MiseEnPageChange(page);
  Q_EMIT titre->InfoBulleChange(page.InfoBulle);
  Q_EMIT titre->CouleurChange(QColor(255, 255, 40));

  QLabel* haut = C("Titre");
  QLabel* bas = C("Artiste");
  EXPECT_EQ(haut->text(), QStringLiteral("Les Volts"));
  EXPECT_EQ(bas->text(), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(haut->pos(), QPoint(page.Titre.Gauche, page.Titre.Haut));
  EXPECT_EQ(bas->pos(), QPoint(page.Artiste.Gauche, page.Artiste.Haut));
  EXPECT_EQ(haut->font().pixelSize(), page.Titre.TaillePixels);
  EXPECT_EQ(bas->font().pixelSize(), page.Artiste.TaillePixels);
  EXPECT_EQ(haut->font().family(), fenetre_->font().family());
  const QString astuce = QStringLiteral("Groupe/Animateur     : Les Volts\n    Titre/Emission        : Rock & Roll");
  EXPECT_EQ(amp::test::InfoBulleMontree(haut->toolTip()), astuce);
  EXPECT_EQ(amp::test::InfoBulleMontree(bas->toolTip()), astuce);
  EXPECT_EQ(Couleur("Titre"), QColor(255, 255, 40));
  EXPECT_EQ(Couleur("Artiste"), QColor(255, 255, 40));
  EXPECT_EQ(haut->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_TRUE(C<QAction>("Copier")->isEnabled());
  // The tray shows one "&" where the display keeps "&&&".
  EXPECT_EQ(C<TPiconeBarreTache>("PIcone")->InfoBulle(),
            kBase + QStringLiteral("\n\nGroupe/Animateur : Les Volts\nTitre/Emission        : Rock & Roll"));

  // A scroll step changes the caption only.
  Q_EMIT titre->LegendeArtisteChange(QStringLiteral("ock && Roll  "));
  EXPECT_EQ(bas->text(), QStringLiteral("ock & Roll  "));
  EXPECT_EQ(bas->pos(), QPoint(page.Artiste.Gauche, page.Artiste.Haut));

  // The idle state empties both lines and takes hints and menu away.
  Q_EMIT titre->MiseEnPageChange(MiseEnPageRepos(kBase));
  EXPECT_TRUE(haut->text().isEmpty());
  EXPECT_TRUE(bas->text().isEmpty());
  EXPECT_TRUE(haut->toolTip().isEmpty());
  EXPECT_EQ(haut->contextMenuPolicy(), Qt::DefaultContextMenu);
  EXPECT_FALSE(C<QAction>("Copier")->isEnabled());
}

TEST_F(AffichageFenetre, CopierSansLigneAfficheeLaissePressePapiers) {
  QApplication::clipboard()->setText(QStringLiteral("avant"));
  C<QAction>("Copier")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("avant"));
}

TEST_F(AffichageFenetre, LeMessageAvecLienSurLEtiquetteEtSousLaSouris) {
  auto* connectes = C<TConnectes>("Connectes");
  QLabel* l = C("NombreConnectes");
  auto* defilant = C<QTimer>("HorlogeMessageDefilant");
  connectes->AfficherMessage(
      QStringLiteral("Retrouvez toute l'équipe de la matinale sur http://radio.example/a.html?x=1&y=2"));
  EXPECT_EQ(l->geometry().x(), 72);
  EXPECT_EQ(l->width(), 313);
  EXPECT_TRUE(l->alignment() & Qt::AlignLeft);
  EXPECT_EQ(l->text(), QStringLiteral("        Retrouvez toute l'équipe de la matinale sur "
                                      "http://radio.example/a.html?x=1&y=2       "));
  EXPECT_EQ(amp::test::InfoBulleMontree(l->toolTip()), QStringLiteral("Clique sur le lien !"));
  EXPECT_FALSE(fenetre_->EtiquetteInerte(l));  // a press opens the link, it drags nothing
  EXPECT_TRUE(l->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(Couleur("NombreConnectes"), QColor(255, 255, 120));
  EXPECT_EQ(connectes->MessageEnCours().Lien, QStringLiteral("http://radio.example/a.html?x=1&y=2"));
  EXPECT_TRUE(defilant->isActive());

  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(l, &entree);
  EXPECT_FALSE(defilant->isActive());
  EXPECT_EQ(Couleur("NombreConnectes"), QColor(255, 255, 0));
  QEvent sortie(QEvent::Leave);
  QApplication::sendEvent(l, &sortie);
  EXPECT_TRUE(defilant->isActive());
  EXPECT_EQ(Couleur("NombreConnectes"), QColor(255, 255, 120));

  // One step rotates the caption by one character; the label gets what it
  // shows of it: the start, up to the first character past its width.
  const QString avant = l->text();
  QMetaObject::invokeMethod(connectes, "HorlogeMessageDefilantTimer");
  const QString rotation = avant.mid(1) + avant.left(1);
  EXPECT_TRUE(rotation.startsWith(l->text())) << l->text().toStdString();
  EXPECT_GT(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width());
  EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text().chopped(1)), l->width());

  // Back to the listener-count state.
  connectes->Reinitialiser();
  EXPECT_EQ(l->geometry().x(), 225);
  EXPECT_EQ(l->width(), 130);
  EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(l->text().isEmpty());
  EXPECT_TRUE(l->toolTip().isEmpty());
  EXPECT_TRUE(fenetre_->EtiquetteInerte(l));  // back to a part of the skin that drags the window
  EXPECT_FALSE(l->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(Couleur("NombreConnectes"), QColor(255, 255, 0));
  EXPECT_FALSE(defilant->isActive());
  // Hovering the count changes nothing.
  QApplication::sendEvent(l, &entree);
  EXPECT_EQ(Couleur("NombreConnectes"), QColor(255, 255, 0));
}

TEST_F(AffichageFenetre, CacheeSesTextesDefilantsSArretentEtRepartentDOuIlsEtaient) {
  auto* connectes = C<TConnectes>("Connectes");
  auto* podcasts = C<TLecteurPodcasts>("LecteurPodcasts");
  auto* message = C<QTimer>("HorlogeMessageDefilant");
  auto* ligne = C<QTimer>("HorlogeTextePodcast");
  fenetre_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre_.get()));
  connectes->AfficherMessage(QStringLiteral("Un message des animateurs bien trop long pour tenir dans son étiquette"));
  TPodcast podcast;
  podcast.Id = 1;
  podcast.Type = QStringLiteral("N");
  podcast.Cle = QStringLiteral("N1");
  podcast.Nom = QStringLiteral("Un podcast");
  podcast.UrlAudio = QStringLiteral("podcasts/un.mp3");
  podcasts->RemplirListePodcasts({podcast}, {});
  ASSERT_TRUE(message->isActive());
  ASSERT_TRUE(ligne->isActive());
  connectes->HorlogeMessageDefilantTimer();
  const int position = connectes->MessageEnCours().Position;
  const QString legende = C("NombreConnectes")->text();

  // Hidden in the notification area: nothing scrolls.
  fenetre_->hide();
  EXPECT_FALSE(message->isActive());
  EXPECT_FALSE(ligne->isActive());
  fenetre_->show();
  EXPECT_TRUE(message->isActive());
  EXPECT_TRUE(ligne->isActive());
  // The message goes on from the character it showed.
  EXPECT_EQ(connectes->MessageEnCours().Position, position);
  EXPECT_EQ(C("NombreConnectes")->text(), legende);
  connectes->HorlogeMessageDefilantTimer();
  EXPECT_EQ(connectes->MessageEnCours().Position, position + 1);

  // A message that comes while hidden waits for the window too.
  fenetre_->hide();
  connectes->AfficherMessage(QStringLiteral("Un autre message des animateurs, lui aussi trop long pour l'étiquette"));
  EXPECT_FALSE(message->isActive());
  fenetre_->show();
  EXPECT_TRUE(message->isActive());
}

TEST_F(AffichageFenetre, LeSpectreNeSeDessineQueFenetreMontreeEtFluxOuvert) {
  const std::tuple<bool, bool, bool> regle[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (auto [visible, flux, actif] : regle) EXPECT_EQ(SpectreActif(visible, flux), actif) << visible << flux;

  // Hidden, or shown with nothing open, playback keeps the control disabled
  // and the display step paints none of the levels it announces.
  auto* spectre = C<TMiniSpectrum>("Spectre");
  auto* lecture = fenetre_->findChild<TLecture*>();
  ASSERT_NE(lecture, nullptr);
  struct Compteur : QObject {
    int peintures = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++peintures;
      return false;
    }
  } compteur;
  spectre->installEventFilter(&compteur);
  TSpectre niveaux{};
  niveaux.fill(1.0f);
  niveaux[0] = 29.0f;
  for (int i = 0; i < 5; ++i) Q_EMIT lecture->SpectreLu(niveaux);
  EXPECT_FALSE(spectre->isEnabled());
  fenetre_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre_.get()));
  compteur.peintures = 0;  // the window's own first paint
  lecture->DefinirSpectreActif(true);
  Q_EMIT lecture->SpectreLu(niveaux);
  EXPECT_FALSE(spectre->isEnabled());  // shown, but no stream open
  EXPECT_EQ(compteur.peintures, 0);
  EXPECT_EQ(spectre->Niveaux()[0], 0.0f);  // the levels never reached it
  spectre->removeEventFilter(&compteur);
}

}  // namespace
