#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ApplicationQt.h"
#include "LecteurPodcasts.h"
#include "ListePodcasts.h"
#include "ModelePodcasts.h"
#include "SonFactice.h"

namespace {

// The key joins type and id, so "N" and 1 give "N1", and the audio address follows from the key.
// Two podcasts built with the same type and id thus agree in both, whatever their names.
TPodcast Podcast(const QString& type, qint32 id, const QString& nom) {
  TPodcast p;
  p.Id = id;
  p.Type = type;
  p.Cle = type + QString::number(id);
  p.Date = 1363219200;
  p.Nom = nom;
  p.UrlAudio = QStringLiteral("podcasts/%1.mp3").arg(p.Cle);
  return p;
}

const TPodcast kNews = Podcast(QStringLiteral("N"), 1, QStringLiteral("Le journal"));
const TPodcast kInterview = Podcast(QStringLiteral("I"), 2, QStringLiteral("L'invitée du jour"));
const TPodcast kLive = Podcast(QStringLiteral("L"), 3, QStringLiteral("Concert au studio"));

class ListePodcasts : public ::testing::Test {
 protected:
  QStringList Cles() const {
    QStringList cles;
    for (int i = 0; i < lecteur_.Modele()->rowCount(); ++i) cles << lecteur_.Modele()->Donnees(i).Cle;
    return cles;
  }
  // A row counts only when it is both current and selected; a current row that lost its selection
  // gives an empty string.
  QString CleCourante() const {
    const QModelIndex i = lecteur_.Selection()->currentIndex();
    return i.isValid() && lecteur_.Selection()->isSelected(i) ? lecteur_.Modele()->Donnees(i.row()).Cle : QString();
  }
  // The player's own choice, read apart from the selection: tests compare it with CleCourante to
  // see that the two stay in step.
  QString CleChoisie() const { return lecteur_.PodcastChoisi() ? lecteur_.PodcastChoisi()->Cle : QString(); }
  // The timer is looked up by object name, so this string must match the name the player gives it.
  QTimer* HorlogeTexte() const { return lecteur_.findChild<QTimer*>(QStringLiteral("HorlogeTextePodcast")); }

  // Members are built in this order and destroyed in reverse: the player takes the sound in its
  // constructor, and the spies need the player to connect to.
  amp::test::SonFactice son_;
  TLecteurPodcasts lecteur_{son_, QStringLiteral("http://station.test")};
  QSignalSpy arrets_{&lecteur_, &TLecteurPodcasts::ArretDemande};
  QSignalSpy choix_{&lecteur_, &TLecteurPodcasts::PodcastChoisiChange};
  QSignalSpy disponible_{&lecteur_, &TLecteurPodcasts::ListeDisponibleChange};
};

TEST_F(ListePodcasts, TroisPodcastsSuiventLOrdreDuDocumentEtLePremierEstChoisi) {
  lecteur_.RemplirListePodcasts({kNews, kInterview, kLive}, {});
  EXPECT_EQ(Cles(), (QStringList{"N1", "I2", "L3"}));
  EXPECT_EQ(CleCourante(), QStringLiteral("N1"));
  EXPECT_EQ(CleChoisie(), QStringLiteral("N1"));
  ASSERT_EQ(disponible_.size(), 1);
  EXPECT_TRUE(disponible_.at(0).at(0).toBool());
  ASSERT_EQ(choix_.size(), 1);
  EXPECT_TRUE(choix_.at(0).at(0).toBool());
  EXPECT_TRUE(HorlogeTexte()->isActive());
  EXPECT_EQ(arrets_.size(), 0);
  // Each row's scroll state starts over when a row is chosen.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lecteur_.Modele()->Donnees(i).PositionLigne1, 1);
    EXPECT_EQ(lecteur_.Modele()->Donnees(i).PauseLigne2, 15);
  }
  // The last ten characters of the model's own second line are its date, so the test holds no
  // fixed date that a time zone could shift.
  EXPECT_EQ(lecteur_.Modele()->data(lecteur_.Modele()->index(1), TModelePodcasts::RoleDetail).toString(),
            QStringLiteral("Interview du ") + lecteur_.Modele()->Texte(1, 2).right(10));
}

TEST_F(ListePodcasts, LesMemesDansUnAutreOrdreGardentLaSelectionEtLeDefilement) {
  lecteur_.RemplirListePodcasts({kNews, kInterview, kLive}, {});
  lecteur_.Selection()->setCurrentIndex(lecteur_.Modele()->index(1), QItemSelectionModel::ClearAndSelect);
  ASSERT_EQ(CleChoisie(), QStringLiteral("I2"));
  for (int i = 0; i < 20; ++i) lecteur_.HorlogeTextePodcastTimer();  // 15 ticks of pause, then 5 steps
  ASSERT_EQ(lecteur_.Modele()->Donnees(1).PositionLigne1, 6);
  // Set after the choice of row 1, which therefore found the sound idle and asked for no stop;
  // from here a needless stop would show in arrets_.
  son_.flux = 1;
  son_.podcast = true;  // the chosen podcast plays
  // The first fill and the choice of row 1 have already emitted, so only a change from this count
  // matters.
  const int choixAvant = int(choix_.size());

  TPodcast live = kLive;
  live.Nom = QStringLiteral("Concert au studio (rediffusion)");
  // The keys are the same three, reversed, with I2 in the middle both times; only L3's name
  // differs, which must not make it a new podcast.
  lecteur_.RemplirListePodcasts({live, kInterview, kNews}, {});
  EXPECT_EQ(Cles(), (QStringList{"L3", "I2", "N1"}));
  EXPECT_EQ(CleCourante(), QStringLiteral("I2"));
  EXPECT_EQ(CleChoisie(), QStringLiteral("I2"));
  EXPECT_EQ(lecteur_.Modele()->Donnees(1).PositionLigne1, 6);  // the row kept its scroll state
  EXPECT_EQ(lecteur_.Modele()->Donnees(0).Nom, live.Nom);      // and every row its podcast's fields
  EXPECT_EQ(arrets_.size(), 0);                                // nothing stopped
  EXPECT_EQ(choix_.size(), choixAvant);

  // A new podcast comes in its place; the selection stays on its row.
  const TPodcast autre = Podcast(QStringLiteral("N"), 9, QStringLiteral("Flash"));
  lecteur_.RemplirListePodcasts({kInterview, autre, kNews, live}, {});
  EXPECT_EQ(Cles(), (QStringList{"I2", "N9", "N1", "L3"}));
  // I2 moved from row 1 to row 0, so the selection follows the podcast and not the row number.
  EXPECT_EQ(CleCourante(), QStringLiteral("I2"));
  EXPECT_EQ(arrets_.size(), 0);
}

TEST_F(ListePodcasts, LePodcastChoisiQuiDisparaitLaissePlaceAuPremierEtSArrete) {
  lecteur_.RemplirListePodcasts({kNews, kInterview, kLive}, {});
  lecteur_.Selection()->setCurrentIndex(lecteur_.Modele()->index(2), QItemSelectionModel::ClearAndSelect);
  ASSERT_EQ(CleChoisie(), QStringLiteral("L3"));
  son_.flux = 1;
  son_.podcast = true;
  lecteur_.RemplirListePodcasts({kInterview, kNews}, {});
  EXPECT_EQ(Cles(), (QStringList{"I2", "N1"}));
  // The fallback is the first row of the new list, I2, not N1, which was first before.
  EXPECT_EQ(CleCourante(), QStringLiteral("I2"));
  EXPECT_EQ(CleChoisie(), QStringLiteral("I2"));
  EXPECT_EQ(arrets_.size(), 1);  // the podcast that played is stopped, once
  EXPECT_EQ(lecteur_.Selection()->selectedRows().size(), 1);
}

TEST_F(ListePodcasts, UneEntreeVideRetireToutEtOublieLePodcast) {
  lecteur_.RemplirListePodcasts({kNews, kInterview, kLive}, {});
  lecteur_.RemplirListePodcasts({}, {});
  EXPECT_EQ(lecteur_.Modele()->rowCount(), 0);
  EXPECT_EQ(lecteur_.PodcastChoisi(), nullptr);
  // One emission for the fill, with true, and one for the emptying, with false.
  ASSERT_EQ(disponible_.size(), 2);
  EXPECT_FALSE(disponible_.at(1).at(0).toBool());
  EXPECT_FALSE(choix_.last().at(0).toBool());
  EXPECT_FALSE(HorlogeTexte()->isActive());
  EXPECT_TRUE(lecteur_.TexteFin().isEmpty());
  // A damaged document with a key twice keeps its first entry only.
  TPodcast double_ = kNews;
  // The key stays N1 and only the name changes, so the name read at row 0 tells which of the two
  // entries was kept.
  double_.Nom = QStringLiteral("Doublon");
  lecteur_.RemplirListePodcasts({kNews, kLive, double_}, {});
  EXPECT_EQ(Cles(), (QStringList{"N1", "L3"}));
  EXPECT_EQ(lecteur_.Modele()->Donnees(0).Nom, kNews.Nom);
}

TEST_F(ListePodcasts, UnNomLongDefileApresUnePauseDeQuinzeTicks) {
  const TPodcast long_ = Podcast(QStringLiteral("N"), 4, QStringLiteral("Un nom de podcast bien trop long"));
  lecteur_.RemplirListePodcasts({long_, kNews}, {});
  ASSERT_EQ(HorlogeTexte()->interval(), 150);
  const TModelePodcasts& m = *lecteur_.Modele();
  // The name has 32 characters: 15 ticks of pause and 31 steps bring it to position 32, and the
  // 47th tick wraps it. The ticks are called by hand, without running the event loop.
  const int longueur = int(m.Texte(0, 1).size());
  // 15 ticks (2.25 s) at the start, then one character per tick.
  for (int tick = 1; tick <= 15; ++tick) {
    lecteur_.HorlogeTextePodcastTimer();
    EXPECT_EQ(m.Donnees(0).PositionLigne1, 1) << tick;
  }
  EXPECT_EQ(m.Donnees(0).PauseLigne1, 0);
  for (int position = 2; position <= longueur; ++position) {
    lecteur_.HorlogeTextePodcastTimer();
    EXPECT_EQ(m.Donnees(0).PositionLigne1, position);
  }
  // Past the last character: back to the start, waiting again.
  lecteur_.HorlogeTextePodcastTimer();
  EXPECT_EQ(m.Donnees(0).PositionLigne1, 1);
  EXPECT_EQ(m.Donnees(0).PauseLigne1, 15);
  // Only the focused row moves.
  EXPECT_EQ(m.Donnees(1).PositionLigne1, 1);
  EXPECT_EQ(m.Donnees(1).PauseLigne1, 15);
}

TEST_F(ListePodcasts, UnAppuiDroitSelectionneEtLaMemeLigneNeChangeRien) {
  lecteur_.RemplirListePodcasts({kNews, kInterview, kLive}, {});
  TListePodcasts vue;
  vue.setModel(lecteur_.Modele());
  // setModel gave the view a selection model of its own. Qt does not delete it when another
  // replaces it, so it is kept here and deleted after the switch.
  QItemSelectionModel* propre = vue.selectionModel();
  vue.setSelectionModel(lecteur_.Selection());
  delete propre;
  vue.resize(300, 120);
  vue.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
  son_.flux = 1;
  son_.podcast = true;

  // The point is 100 pixels right of the row's centre, still inside the 300-pixel view.
  const QPoint ligne2 = vue.visualRect(lecteur_.Modele()->index(1)).center() + QPoint(100, 0);
  QTest::mousePress(vue.viewport(), Qt::RightButton, Qt::NoModifier, ligne2);
  QTest::mouseRelease(vue.viewport(), Qt::RightButton, Qt::NoModifier, ligne2);
  EXPECT_EQ(CleCourante(), QStringLiteral("I2"));
  EXPECT_EQ(CleChoisie(), QStringLiteral("I2"));
  EXPECT_EQ(arrets_.size(), 1);  // choosing another podcast stops the one that played

  // The same row again: nothing is stopped or reset.
  const qsizetype choix = choix_.size();
  QTest::mousePress(vue.viewport(), Qt::LeftButton, Qt::NoModifier, ligne2);
  QTest::mousePress(vue.viewport(), Qt::MiddleButton, Qt::NoModifier, ligne2);
  EXPECT_EQ(arrets_.size(), 1);
  EXPECT_EQ(choix_.size(), choix);
  EXPECT_EQ(CleChoisie(), QStringLiteral("I2"));
}

}  // namespace
