// The podcast page of the window end to end: the demo station's directory
// fills the list, Space and the play button run the podcast command, the seek
// bar seeks, and the list's scroll bar comes and goes with the rows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "ALScrollBar.h"
#include "Annuaire.h"
#include "ApplicationQt.h"
#include "BarrePodcast.h"
#include "FenetreEssai.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "MoteurAudio.h"
#include "Panneau.h"
#include "Preferences.h"
#include "StationDemo.h"

namespace {

class PagePodcasts : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-page-podcasts/native", 1);
    ASSERT_TRUE(station_.Demarrer());
    essai_.Creer(station_.Adresse().toUtf8());
    liste_ = C<TListePodcasts>("Podcast_Liste");
    ASSERT_NE(liste_, nullptr);
  }
  void TearDown() override {
    essai_.Fenetre.reset();
    BASS_Free();
  }
  template <class T>
  T* C(const char* nom) const {
    return essai_.C<T>(nom);
  }
  // The window shown on the podcast page.
  void AllerALaPagePodcasts() {
    essai_.Fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(essai_.Fenetre.get()));
    essai_.Fenetre->Panneau().AppuiRoue(Qt::LeftButton, -1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return essai_.Fenetre->PageCourante() == 1 && !essai_.Fenetre->Panneau().ChangementPage(); }, 10000));
  }
  bool Visible(const char* nom) const { return C<QWidget>(nom)->isVisible(); }

  amp::test::StationDemo station_;
  amp::test::FenetreEssai essai_;
  TListePodcasts* liste_ = nullptr;
};

TEST_F(PagePodcasts, LAnnuaireRemplitLaListeEtLaPageSeMontre) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return liste_->model()->rowCount() == 3; }, 20000));
  EXPECT_EQ(C<QLabel>("Podcast_Titre")->text(), QStringLiteral("Podcasts disponibles :"));
  EXPECT_EQ(C<QLabel>("Podcast_Titre")->pos(), QPoint(8, 184));
  EXPECT_EQ(liste_->currentIndex().row(), 0);
  EXPECT_TRUE(liste_->selectionModel()->isSelected(liste_->currentIndex()));
  EXPECT_EQ(C<TImageReactive>("ImagePodcastInfo")->Hint(),
            QStringLiteral("En savoir plus sur Le journal de l'été & la météo"));
  ASSERT_NO_FATAL_FAILURE(AllerALaPagePodcasts());
  EXPECT_TRUE(Visible("Podcast_Liste"));
  EXPECT_TRUE(Visible("Podcast_Barre"));
  EXPECT_TRUE(Visible("ImagePodcastPlay"));
  EXPECT_FALSE(Visible("ImagePodcastPause"));
  EXPECT_FALSE(Visible("ImageRetenter"));
  EXPECT_EQ(C<QLabel>("Podcast_Fin")->text(), QStringLiteral("--:--"));
  EXPECT_FALSE(C<TBarrePodcast>("Podcast_Barre")->isEnabled());
  // Three rows of 40 pixels in 80: the scroll bar stands at the list's right.
  auto* barre = C<TPodcastScrollBar>("Podcast_ListeScrollBar");
  ASSERT_TRUE(QTest::qWaitFor([&] { return barre->isVisible(); }, 3000));
  EXPECT_EQ(barre->Max(), 40);
  EXPECT_EQ(liste_->width(), barre->x() - liste_->x());
  // AMP_APERCU_PODCASTS=file.png keeps a picture of the page for a look.
  if (qEnvironmentVariableIsSet("AMP_APERCU_PODCASTS"))
    essai_.Fenetre->grab().save(qEnvironmentVariable("AMP_APERCU_PODCASTS"));
  barre->setPosition(40);
  EXPECT_EQ(liste_->Decalage(), 40);
  liste_->DefinirDecalage(20);
  EXPECT_EQ(barre->Position(), 20);
  auto* annuaire = essai_.Fenetre->findChild<TAnnuaire*>();
  ASSERT_NE(annuaire, nullptr);
  // One podcast left, the one that was selected: it stays current, and the
  // list takes the place of the bar it no longer needs.
  ASSERT_TRUE(station_.Modifier(R"({"podcasts": [{"id": 1, "type": "news", "date": 1765792800, "nom": "Le journal",)"
                                R"( "url_audio": "podcasts/podcast-1.mp3"}]})"));
  annuaire->DemanderAnnuaire(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return liste_->model()->rowCount() == 1; }, 20000));
  EXPECT_EQ(liste_->currentIndex().row(), 0);
  EXPECT_EQ(liste_->model()->index(0, 0).data().toString(), QStringLiteral("Le journal"));
  // The current podcast is the same (key and audio): nothing of it is reset.
  EXPECT_EQ(C<TImageReactive>("ImagePodcastInfo")->Hint(),
            QStringLiteral("En savoir plus sur Le journal de l'été & la météo"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return barre->isHidden(); }, 3000));
  EXPECT_EQ(liste_->width(), barre->x() + barre->width() - liste_->x());
  // A directory without podcasts: the list goes, "Actualiser" comes.
  ASSERT_TRUE(station_.Modifier(R"({"podcasts": []})"));
  annuaire->DemanderAnnuaire(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return liste_->model()->rowCount() == 0; }, 20000));
  EXPECT_EQ(C<QLabel>("Podcast_Titre")->text(), QStringLiteral("Aucun podcast disponible actuellement"));
  EXPECT_EQ(C<QLabel>("Podcast_Titre")->y(), 230);
  EXPECT_FALSE(Visible("Podcast_Liste"));
  EXPECT_TRUE(Visible("ImageRetenter"));
  EXPECT_FALSE(Visible("Podcast_Barre"));
  EXPECT_FALSE(Visible("ImagePodcastPlay"));
  EXPECT_FALSE(Visible("Podcast_ListeScrollBar"));
}

TEST_F(PagePodcasts, EspaceEtLeBoutonJouentMettentEnPauseEtLaBarreCherche) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return liste_->model()->rowCount() == 3; }, 20000));
  ASSERT_NO_FATAL_FAILURE(AllerALaPagePodcasts());
  // The third podcast (with byte ranges), chosen by a press on its row.
  liste_->DefinirDecalage(40);
  const QPoint ligne3 = liste_->visualRect(liste_->model()->index(2, 0)).center();
  QTest::mousePress(liste_->viewport(), Qt::RightButton, Qt::NoModifier, ligne3);
  ASSERT_EQ(liste_->currentIndex().row(), 2);
  EXPECT_FALSE(C<TImageReactive>("ImagePodcastInfo")->Reactive());  // no page of its own

  QTest::keyClick(liste_, Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePodcastPause"); }, 15000));
  EXPECT_FALSE(Visible("ImagePodcastPlay"));
  auto* barre = C<TBarrePodcast>("Podcast_Barre");
  EXPECT_TRUE(barre->isEnabled());
  const QString fin = C<QLabel>("Podcast_Fin")->text();
  EXPECT_TRUE(fin == QStringLiteral("00:40") || fin == QStringLiteral("00:41")) << fin.toStdString();

  // A press on the bar's track at three quarters jumps there.
  QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, QPoint(barre->width() * 3 / 4, barre->height() / 2));
  EXPECT_GE(barre->value(), 28);
  EXPECT_TRUE(C<QLabel>("Podcast_Position")->text().startsWith(QStringLiteral("00:")));
  EXPECT_GE(C<QLabel>("Podcast_Position")->text().mid(3).toInt(), 28);
  EXPECT_FALSE(Visible("Podcast_Chargement"));

  QTest::keyClick(liste_, Qt::Key_Space);  // pause
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePodcastPlay"); }, 5000));
  const int pause = barre->value();
  QTest::qWait(600);
  EXPECT_EQ(barre->value(), pause);

  // The buffer option reopens the live stream only: the paused podcast is
  // left as it is.
  auto* lecture = essai_.Fenetre->findChild<TLecture*>();
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  C<QAbstractButton>("Option15")->click();
  QTest::qWait(300);
  EXPECT_EQ(arrets.size(), 0);
  EXPECT_EQ(connexions.size(), 0);
  EXPECT_EQ(lecture->Mode(), TModeLecture::PodcastEnPause);
  EXPECT_TRUE(Visible("ImagePodcastPlay"));

  // The play button resumes from the same point.
  auto* play = C<TImageReactive>("ImagePodcastPlay");
  QTest::mousePress(play, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePodcastPause"); }, 15000));
  EXPECT_GE(barre->value(), pause);
}

}  // namespace
