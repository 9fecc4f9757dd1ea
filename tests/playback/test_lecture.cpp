#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTimer>

#include <functional>

#include "Lecture.h"

namespace {

QTimer* Horloge(TLecture& lecture, const char* nom) {
  return lecture.findChild<QTimer*>(QString::fromLatin1(nom));
}

TModeLecture DernierMode(const QSignalSpy& espion) { return espion.last().at(0).value<TModeLecture>(); }

TEST(Lecture, SesHorlogesSontNommeesEtArreteesALaCreation) {
  TLecture lecture;
  const std::pair<const char*, int> horloges[] = {{"HorlogeSpectrum", 80},
                                                  {"HorlogeErreurConnexion", 1000},
                                                  {"HorlogeRelanceConnexion", 30000},
                                                  {"HorlogeDemarrageAutomatique", 1000}};
  for (auto [nom, intervalle] : horloges) {
    QTimer* h = Horloge(lecture, nom);
    ASSERT_NE(h, nullptr) << nom;
    EXPECT_EQ(h->interval(), intervalle) << nom;
    EXPECT_FALSE(h->isActive()) << nom;
    EXPECT_EQ(h->timerType(), Qt::PreciseTimer) << nom;
  }
  EXPECT_EQ(lecture.Mode(), TModeLecture::Arrete);
  EXPECT_FALSE(lecture.RelanceSilencieuse());
  EXPECT_FALSE(lecture.RelanceEnMuet());
  lecture.Demarrer();
  EXPECT_TRUE(Horloge(lecture, "HorlogeSpectrum")->isActive());
}

TEST(Lecture, PlayDemandeLaConnexionDansLOrdreOuAuHasard) {
  TLecture lecture;
  QSignalSpy demandes(&lecture, &TLecture::ConnexionDemandee);
  Horloge(lecture, "HorlogeRelanceConnexion")->start();
  lecture.Play();
  lecture.Play(false);  // Shift held
  ASSERT_EQ(demandes.size(), 2);
  EXPECT_TRUE(demandes.at(0).at(0).toBool());
  EXPECT_FALSE(demandes.at(1).at(0).toBool());
  // The listener's own command ends the silent retries.
  EXPECT_FALSE(Horloge(lecture, "HorlogeRelanceConnexion")->isActive());
}

TEST(Lecture, UneConnexionRateeFaitClignoterLEtiquette) {
  TLecture lecture;
  QSignalSpy etiquettes(&lecture, &TLecture::EtiquetteErreurConnexionChange);
  QSignalSpy modes(&lecture, &TLecture::ModeChange);
  lecture.SurConnexionTerminee(false, false);
  ASSERT_EQ(etiquettes.size(), 1);
  EXPECT_EQ(etiquettes.at(0).at(0).toInt(), 2);
  EXPECT_TRUE(Horloge(lecture, "HorlogeErreurConnexion")->isActive());
  EXPECT_EQ(DernierMode(modes), TModeLecture::Arrete);

  // The next connection that works stops the blinking and shows the pause picture.
  lecture.SurConnexionTerminee(true, false);
  EXPECT_FALSE(Horloge(lecture, "HorlogeErreurConnexion")->isActive());
  EXPECT_EQ(DernierMode(modes), TModeLecture::DirectEnCours);
  EXPECT_EQ(lecture.Mode(), TModeLecture::DirectEnCours);
}

TEST(Lecture, PauseEtStopDemandentAuSonEtChangentDeMode) {
  struct Cas {
    const char* nom;
    std::function<void(TLecture&)> commande;
    TModeLecture mode;
  };
  const Cas cas[] = {
      {"pause du direct", [](TLecture& l) { l.Pause(); }, TModeLecture::DirectMuet},
      {"pause du podcast", [](TLecture& l) { l.Pause(true); }, TModeLecture::PodcastEnPause},
      {"stop", [](TLecture& l) { l.Stop(); }, TModeLecture::Arrete},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TLecture lecture;
    QSignalSpy pauses(&lecture, &TLecture::PauseDemandee);
    QSignalSpy arrets(&lecture, &TLecture::ArretDemande);
    QSignalSpy modes(&lecture, &TLecture::ModeChange);
    Horloge(lecture, "HorlogeRelanceConnexion")->start();
    c.commande(lecture);
    EXPECT_EQ(pauses.size(), c.mode == TModeLecture::Arrete ? 0 : 1);
    EXPECT_EQ(arrets.size(), c.mode == TModeLecture::Arrete ? 1 : 0);
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(DernierMode(modes), c.mode);
    EXPECT_FALSE(Horloge(lecture, "HorlogeRelanceConnexion")->isActive());
  }
}

TEST(Lecture, LEcouteAuLancementNeDemarreQuUneFois) {
  TLecture lecture;
  QSignalSpy demandes(&lecture, &TLecture::ConnexionDemandee);
  lecture.PremiereInactivite();  // nothing asked for yet
  EXPECT_EQ(demandes.size(), 0);
  lecture.PreparerEcouteAuLancement();
  EXPECT_EQ(lecture.EtatEcouteLancement(), 1);
  lecture.PremiereInactivite();
  lecture.PremiereInactivite();
  EXPECT_EQ(demandes.size(), 1);
  EXPECT_EQ(lecture.EtatEcouteLancement(), 2);
  lecture.PreparerEcouteAuLancement();  // done once for good
  EXPECT_EQ(lecture.EtatEcouteLancement(), 2);
}

TEST(Lecture, LeCompteAReboursSAnnuleEnDemandantLAnnuaire) {
  TLecture lecture;
  QSignalSpy annuaire(&lecture, &TLecture::AnnuaireDemande);
  QTimer* compte = Horloge(lecture, "HorlogeDemarrageAutomatique");
  lecture.DemarrageAutomatique(false);  // no countdown running: nothing asked
  EXPECT_EQ(annuaire.size(), 0);
  lecture.DemarrageAutomatique(true);
  EXPECT_TRUE(compte->isActive());
  EXPECT_EQ(compte->property("Tag").toInt(), 60);
  // A connection that works cancels the countdown.
  lecture.SurConnexionTerminee(true, false);
  EXPECT_FALSE(compte->isActive());
  ASSERT_EQ(annuaire.size(), 1);
  EXPECT_FALSE(annuaire.at(0).at(0).toBool());
}

TEST(Lecture, LaRelanceEnMuetEstAnnoncee) {
  TLecture lecture;
  QSignalSpy relances(&lecture, &TLecture::RelanceChange);
  lecture.DefinirRelanceEnMuet(true);
  lecture.DefinirRelanceEnMuet(true);
  ASSERT_EQ(relances.size(), 1);
  EXPECT_FALSE(relances.at(0).at(0).toBool());
  EXPECT_TRUE(relances.at(0).at(1).toBool());
  EXPECT_TRUE(lecture.RelanceEnMuet());
}

}  // namespace
