#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTimer>

#include "LecteurPodcasts.h"

namespace {

TEST(LecteurPodcasts, SesHorlogesSontNommeesEtArreteesALaCreation) {
  TLecteurPodcasts lecteur;
  auto* podcast = lecteur.findChild<QTimer*>(QStringLiteral("HorlogePodcast"));
  auto* texte = lecteur.findChild<QTimer*>(QStringLiteral("HorlogeTextePodcast"));
  ASSERT_NE(podcast, nullptr);
  ASSERT_NE(texte, nullptr);
  EXPECT_EQ(podcast->interval(), 200);
  EXPECT_EQ(texte->interval(), 150);
  EXPECT_FALSE(podcast->isActive());
  EXPECT_FALSE(texte->isActive());
  EXPECT_TRUE(lecteur.Podcasts().isEmpty());
}

TEST(LecteurPodcasts, LaListeDuDocumentEstGardeeEtAnnoncee) {
  TLecteurPodcasts lecteur;
  QSignalSpy listes(&lecteur, &TLecteurPodcasts::ListeChange);
  TPodcast p;
  p.Id = 12;
  p.Type = QStringLiteral("N");
  p.Cle = QStringLiteral("N12");
  p.Nom = QStringLiteral("Le journal");
  const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
  lecteur.RemplirListePodcasts({p}, date);
  ASSERT_EQ(listes.size(), 1);
  ASSERT_EQ(lecteur.Podcasts().size(), 1);
  EXPECT_EQ(lecteur.Podcasts().first().Cle, QStringLiteral("N12"));
  EXPECT_EQ(lecteur.DatePodcasts(), date);
  // An empty document empties the list.
  lecteur.RemplirListePodcasts({}, date);
  EXPECT_TRUE(lecteur.Podcasts().isEmpty());
  EXPECT_EQ(listes.size(), 2);
}

TEST(LecteurPodcasts, LaBarreSuitLePodcastOuvertPuisFerme) {
  TLecteurPodcasts lecteur;
  auto* horloge = lecteur.findChild<QTimer*>(QStringLiteral("HorlogePodcast"));
  QSignalSpy preparee(&lecteur, &TLecteurPodcasts::BarrePreparee);
  QSignalSpy position(&lecteur, &TLecteurPodcasts::BarrePosition);
  QSignalSpy reinitialisee(&lecteur, &TLecteurPodcasts::BarreReinitialisee);
  lecteur.SurPodcastOuvert(3600);
  EXPECT_TRUE(horloge->isActive());
  ASSERT_EQ(preparee.size(), 1);
  EXPECT_EQ(preparee.at(0).at(0).toInt(), 3600);
  lecteur.SurPodcastPosition(61);
  lecteur.SurPodcastPosition(-5);  // a damaged position shows the start
  ASSERT_EQ(position.size(), 2);
  EXPECT_EQ(position.at(0).at(0).toInt(), 61);
  EXPECT_EQ(position.at(1).at(0).toInt(), 0);
  lecteur.SurPodcastFerme();
  EXPECT_FALSE(horloge->isActive());
  EXPECT_EQ(reinitialisee.size(), 1);
}

}  // namespace
