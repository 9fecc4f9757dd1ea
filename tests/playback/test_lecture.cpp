// The playback room alone, against a sound unit of the test's own: each
// timer's tick is run by calling its handler (the clock is the test's), and
// the unit's outcomes (connection, stop, podcast) come when the test says.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"

#include <functional>
#include <ostream>

#include "Construction.h"
#include "Lecture.h"
#include "SonLectureFactice.h"

inline void PrintTo(const QString& texte, std::ostream* sortie) { *sortie << '"' << texte.toStdString() << '"'; }

namespace {

using SonFactice = SonLectureFactice;

// The room wired to the fake unit as the window wires it to the real one,
// with a journal of what the room announces, in order.
class Lecture : public ::testing::Test {
 public:
  void SetUp() override {
    // A table's cases start afresh.
    lecture_.reset();
    son_ = SonFactice();
    arretDiffere_ = false;
    livraisonDifferee_ = false;
    annuaire_ = false;
    annuaireRecu_ = true;
    souris_ = QPoint(-1, -1);
    journal_.clear();
    astuces_.clear();
    legendes_.clear();
    pagesOuvertes_.clear();
    lecture_ =
        std::make_unique<TLecture>(son_, TEnvironnementLecture{[this] { return souris_; }, [this] { return annuaire_; },
                                                               [this] { return annuaireRecu_; }});
    TLecture* l = lecture_.get();
    QObject::connect(l, &TLecture::AdresseAOuvrir, l, [this](const QString& a) { pagesOuvertes_ << a; });
    QObject::connect(l, &TLecture::ConnexionDemandee, l, [this](bool ordreFixe) {
      note(QStringLiteral("Connexion(%1)").arg(ordreFixe));
      auto demande = [this] {
        if (son_.flux != 0 && !son_.arret) {  // the resume of a pause
          son_.volume = 100;
          return;
        }
        son_.connexion = true;  // the attempts, or a wait for the stop's end first
      };
      if (livraisonDifferee_)
        QMetaObject::invokeMethod(lecture_.get(), demande, Qt::QueuedConnection);
      else
        demande();
    });
    QObject::connect(l, &TLecture::PauseDemandee, l, [this] {
      note(QStringLiteral("PauseSon"));
      son_.connexion = false;
      son_.volume = 0;
    });
    QObject::connect(l, &TLecture::ArretDemande, l, [this] {
      note(QStringLiteral("ArreterSon"));
      son_.connexion = false;  // a command waiting for an earlier stop is dropped
      if (arretDiffere_) {     // the fade-out ends when the test says
        son_.arret = true;
        return;
      }
      arreter();
    });
    QObject::connect(l, &TLecture::PodcastDemande, l, [this] { note(QStringLiteral("PodcastDemande")); });
    QObject::connect(l, &TLecture::ModeChange, l,
                     [this](TModeLecture m) { note(QStringLiteral("Mode(%1)").arg(int(m))); });
    QObject::connect(l, &TLecture::SpectreLu, l, [this](const TSpectre&) { note(QStringLiteral("SpectreLu")); });
    QObject::connect(l, &TLecture::ConnectesAReinitialiser, l, [this] { note(QStringLiteral("Connectes")); });
    QObject::connect(l, &TLecture::TitreARafraichir, l, [this] { note(QStringLiteral("Titre")); });
    QObject::connect(l, &TLecture::AnnuaireDemande, l,
                     [this](bool force) { note(QStringLiteral("Annuaire(%1)").arg(force)); });
    QObject::connect(l, &TLecture::AstuceIconeChange, l, [this](const QString& a) { astuces_ << a; });
    QObject::connect(l, &TLecture::LegendeErreurConnexion, l, [this](const QString& a) { legendes_ << a; });
  }

  void note(const QString& ligne) { journal_ << ligne; }
  // The lines that start with `debut`.
  QStringList filtre(const QString& debut) const {
    QStringList r;
    for (const QString& l : journal_)
      if (l.startsWith(debut)) r << l;
    return r;
  }
  QTimer* horloge(const char* nom) const { return lecture_->findChild<QTimer*>(QString::fromLatin1(nom)); }

  // The unit's outcomes.
  void arreter() {
    son_.arret = false;
    son_.flux = 0;
    son_.podcast = false;
    son_.actif = false;
    son_.volume = 0;
    lecture_->SurArretTermine();
  }
  void connexionReussie(float niveau = 0.5f) {
    ASSERT_TRUE(son_.connexion);
    son_.connexion = false;
    son_.flux = 1;
    son_.actif = true;
    son_.volume = 100;
    son_.niveau = niveau;
    lecture_->SurConnexionTerminee(true, lecture_->RelanceSilencieuse());
  }
  void connexionRatee() {
    ASSERT_TRUE(son_.connexion);
    son_.connexion = false;
    lecture_->SurConnexionTerminee(false, lecture_->RelanceSilencieuse());
  }
  void enDirect(float niveau = 0.5f) {
    lecture_->Play();
    connexionReussie(niveau);
    ASSERT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  }
  void podcastLance() {
    son_.flux = 2;
    son_.podcast = true;
    son_.actif = true;
    son_.volume = 100;
    lecture_->SurPodcastLance(true);
  }
  // Runs n ticks of HorlogeSpectrum; the number of reconnections they started.
  int ticks(int n) {
    const qsizetype avant = filtre(QStringLiteral("ArreterSon")).size();
    for (int i = 0; i < n; ++i) lecture_->HorlogeSpectrumTimer();
    return int(filtre(QStringLiteral("ArreterSon")).size() - avant);
  }

  SonFactice son_;
  std::unique_ptr<TLecture> lecture_;
  bool arretDiffere_ = false;
  bool livraisonDifferee_ = false;  // the unit gets ConnexionDemandee from the event loop
  bool annuaire_ = false;           // a directory request runs
  bool annuaireRecu_ = true;        // the directory's answer was applied
  QPoint souris_;
  QStringList journal_;
  QStringList astuces_;
  QStringList legendes_;
  QStringList pagesOuvertes_;
};

TEST_F(Lecture, SesHorlogesSontNommeesPrecisesEtArreteesALaCreation) {
  const std::pair<const char*, int> horloges[] = {{"HorlogeSpectrum", 80},
                                                  {"HorlogeErreurConnexion", 1000},
                                                  {"HorlogeRelanceConnexion", 30000},
                                                  {"HorlogeDemarrageAutomatique", 1000}};
  for (auto [nom, intervalle] : horloges) {
    QTimer* h = horloge(nom);
    ASSERT_NE(h, nullptr) << nom;
    EXPECT_EQ(h->interval(), intervalle) << nom;
    EXPECT_FALSE(h->isActive()) << nom;
    EXPECT_EQ(h->timerType(), Qt::PreciseTimer) << nom;
  }
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  EXPECT_EQ(lecture_->Affichage(), TAffichageLecture{});
  lecture_->Demarrer();
  EXPECT_TRUE(horloge("HorlogeSpectrum")->isActive());
}

// The five modes, each reached as the listener reaches it, and what the
// window then shows.
TEST_F(Lecture, LaTableDesModes) {
  struct Cas {
    const char* nom;
    std::function<void(Lecture&)> chemin;
    TModeLecture mode;
    std::function<void(TAffichageLecture&)> attendu;  // changes from the stopped state
  };
  auto direct = [](TAffichageLecture& a) {
    a.PlayVisible = false;
    a.PauseVisible = true;
    a.SpectreVisible = true;
    a.MenuPlayPause = QStringLiteral("Pause (muet)");
    a.ImageMenuPlayPause = 2;
    a.MenuStop = QStringLiteral("Arrêter la radio");
    a.ImageMenuStop = 3;
    a.MenuStopActif = true;
    a.StopReactive = true;
  };
  auto podcast = [](TAffichageLecture& a) {
    a.PodcastPauseVisible = true;
    a.SpectreVisible = true;
    a.MenuPlayPause = QStringLiteral("Pause (podcast)");
    a.ImageMenuPlayPause = 2;
    a.MenuStop = QStringLiteral("Arrêter le podcast");
    a.ImageMenuStop = 3;
    a.MenuStopActif = true;
  };
  const Cas cas[] = {
      {"direct", [](Lecture& b) { b.enDirect(); }, TModeLecture::DirectEnCours, direct},
      {"direct relancé en muet",
       [](Lecture& b) {
         b.lecture_->DefinirRelanceEnMuet(true);
         b.enDirect();
       },
       TModeLecture::DirectEnCours,
       [](TAffichageLecture& a) {
         a.MenuStop = QStringLiteral("Arrêter la radio");
         a.ImageMenuStop = 3;
         a.MenuStopActif = true;
         a.StopReactive = true;
         a.SpectreVisible = false;
       }},
      {"direct en pause",
       [](Lecture& b) {
         b.enDirect();
         b.lecture_->Pause();
       },
       TModeLecture::DirectMuet,
       [&](TAffichageLecture& a) {
         direct(a);
         a.PauseVisible = false;
         a.PauseReactive = false;
         a.PlayVisible = true;
         a.SpectreVisible = false;
         a.MenuPlayPause = QStringLiteral("Ecouter en direct");
         a.ImageMenuPlayPause = 1;
       }},
      {"arrêté avec un podcast choisi",
       [](Lecture& b) {
         b.enDirect();
         b.lecture_->DefinirPodcastChoisi(true);
         b.lecture_->Stop();
       },
       TModeLecture::Arrete,
       [](TAffichageLecture& a) {
         a.PodcastPlayVisible = true;
         a.SpectreVisible = false;
       }},
      {"podcast",
       [](Lecture& b) {
         b.lecture_->DefinirPodcastChoisi(true);
         b.lecture_->CommandePodcast();
         b.podcastLance();
       },
       TModeLecture::PodcastEnCours, [&](TAffichageLecture& a) { podcast(a); }},
      {"podcast en pause",
       [](Lecture& b) {
         b.lecture_->DefinirPodcastChoisi(true);
         b.lecture_->CommandePodcast();
         b.podcastLance();
         b.lecture_->Pause(true);
       },
       TModeLecture::PodcastEnPause,
       [&](TAffichageLecture& a) {
         podcast(a);
         a.PodcastPauseVisible = false;
         a.PodcastPlayVisible = true;
         a.SpectreVisible = false;
         a.PauseReactive = false;
         a.MenuPlayPause = QStringLiteral("Ecouter le podcast");
         a.ImageMenuPlayPause = 1;
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetUp();
    c.chemin(*this);
    EXPECT_EQ(lecture_->Mode(), c.mode);
    TAffichageLecture attendu;
    c.attendu(attendu);
    const TAffichageLecture& a = lecture_->Affichage();
    EXPECT_EQ(a.PlayVisible, attendu.PlayVisible);
    EXPECT_EQ(a.PlayReactive, attendu.PlayReactive);
    EXPECT_EQ(a.PauseVisible, attendu.PauseVisible);
    EXPECT_EQ(a.PauseReactive, attendu.PauseReactive);
    EXPECT_EQ(a.StopReactive, attendu.StopReactive);
    EXPECT_EQ(a.PodcastPlayVisible, attendu.PodcastPlayVisible);
    EXPECT_EQ(a.PodcastPauseVisible, attendu.PodcastPauseVisible);
    EXPECT_EQ(a.SpectreVisible, attendu.SpectreVisible);
    EXPECT_EQ(a.MenuPlayPause, attendu.MenuPlayPause);
    EXPECT_EQ(a.ImageMenuPlayPause, attendu.ImageMenuPlayPause);
    EXPECT_EQ(a.MenuStop, attendu.MenuStop);
    EXPECT_EQ(a.ImageMenuStop, attendu.ImageMenuStop);
    EXPECT_EQ(a.MenuStopActif, attendu.MenuStopActif);
    EXPECT_EQ(a, attendu);
  }
}

TEST_F(Lecture, LesModesDuDirectEtDuPodcastNeSeMelangentPas) {
  lecture_->DefinirPodcastChoisi(true);
  lecture_->CommandePodcast();
  podcastLance();
  QSignalSpy modes(lecture_.get(), &TLecture::ModeChange);
  lecture_->Pause(false);  // a live pause while a podcast plays: no live mode
  EXPECT_EQ(modes.size(), 0);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::PodcastEnCours);
  lecture_->Stop();
  ASSERT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  lecture_->Pause(true);  // a podcast pause with no podcast: no podcast mode
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
}

TEST_F(Lecture, PlayAttendLIssueDeLaConnexion) {
  horloge("HorlogeRelanceConnexion")->start();
  lecture_->Play(false);  // Shift held: random order
  EXPECT_EQ(filtre(QStringLiteral("Connexion")), QStringList{QStringLiteral("Connexion(0)")});
  EXPECT_FALSE(horloge("HorlogeRelanceConnexion")->isActive());
  EXPECT_FALSE(lecture_->Affichage().PlayReactive);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  journal_.clear();

  connexionRatee();
  EXPECT_EQ(journal_, (QStringList{"Mode(4)", "Connectes", "Titre"}));
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  EXPECT_TRUE(horloge("HorlogeErreurConnexion")->isActive());
  EXPECT_EQ(lecture_->TagErreurConnexion(), 2);

  // The next connection stops the blinking at once and plays.
  lecture_->Play();
  EXPECT_FALSE(horloge("HorlogeErreurConnexion")->isActive());
  connexionReussie();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
}

TEST_F(Lecture, LaRepriseDUnePauseNeReconnectePas) {
  enDirect();
  lecture_->Pause();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectMuet);
  lecture_->Play();
  // The unit resumed without a connection: the mode follows at once.
  EXPECT_FALSE(son_.connexion);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
}

TEST_F(Lecture, UneCommandePendantLeFonduDArretAttendSaFin) {
  enDirect();
  arretDiffere_ = true;
  QSignalSpy occupe(lecture_.get(), &TLecture::Occupe);
  lecture_->Stop();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);  // the sound is fading out
  EXPECT_FALSE(lecture_->Affichage().StopReactive);
  EXPECT_FALSE(lecture_->Affichage().SpectreVisible);
  // The Play goes to the unit at once, which keeps it until the stop's end.
  journal_.clear();
  lecture_->Play();
  EXPECT_EQ(filtre(QStringLiteral("Connexion")), QStringList{QStringLiteral("Connexion(1)")});
  EXPECT_TRUE(son_.connexion);
  EXPECT_FALSE(lecture_->Affichage().PlayReactive);
  // A second stop drops it there; the Play picture takes clicks again.
  lecture_->Stop();
  EXPECT_EQ(filtre(QStringLiteral("ArreterSon")).size(), 1);
  EXPECT_FALSE(son_.connexion);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  lecture_->Play(false);
  journal_.clear();
  arreter();
  // The stop's last steps; the waiting Play's outcome comes after them.
  EXPECT_EQ(journal_, (QStringList{"Mode(4)", "Connectes", "Titre"}));
  EXPECT_FALSE(lecture_->Affichage().PlayReactive);
  ASSERT_EQ(occupe.size(), 2);
  EXPECT_TRUE(occupe.at(0).at(0).toBool());
  EXPECT_FALSE(occupe.at(1).at(0).toBool());
  connexionReussie();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
}

// A stop during a stop's fade-out with nothing waiting asks nothing more;
// a Pause then drops a Play that waits, without muting anything.
TEST_F(Lecture, PendantLeFonduDArretUnePauseAbandonneLePlayQuiAttend) {
  enDirect();
  arretDiffere_ = true;
  lecture_->Stop();
  lecture_->Stop();
  EXPECT_EQ(filtre(QStringLiteral("ArreterSon")).size(), 1);
  lecture_->Play();
  ASSERT_TRUE(son_.connexion);
  lecture_->Pause();
  EXPECT_EQ(filtre(QStringLiteral("PauseSon")).size(), 1);
  EXPECT_FALSE(son_.connexion);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);  // not muted: the sound is on its way out
  arreter();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
}

// The podcast command during a live stream's stop goes to the unit at once
// too, and replaces a Play that waited.
TEST_F(Lecture, LaCommandePodcastPendantLeFonduDArretRemplaceLePlayQuiAttend) {
  enDirect();
  lecture_->DefinirPodcastChoisi(true);
  arretDiffere_ = true;
  lecture_->Stop();
  lecture_->Play();
  journal_.clear();
  lecture_->CommandePodcast();
  EXPECT_EQ(journal_.filter(QStringLiteral("ArreterSon")).size(), 0);
  EXPECT_EQ(filtre(QStringLiteral("PodcastDemande")).size(), 1);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  EXPECT_FALSE(lecture_->Affichage().PodcastPlayReactive);
  son_.connexion = false;  // the unit drops the Play for the podcast
  arreter();
  podcastLance();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::PodcastEnCours);
  EXPECT_TRUE(lecture_->Affichage().PodcastPlayReactive);
}

// The room does not count on the unit hearing its request at once: the
// unit may get it from the event loop.
TEST_F(Lecture, PlayNeSupposePasQueLUniteLEntendeAussitot) {
  livraisonDifferee_ = true;
  lecture_->Play();
  // Not decided before the unit has answered.
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  EXPECT_FALSE(lecture_->Affichage().PlayReactive);
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([this] { return son_.connexion; }, 1000));
  connexionReussie();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  // The resume of a pause needs no connection: its outcome is known at once.
  lecture_->Pause();
  lecture_->Play();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  QTest::qWait(10);
  EXPECT_FALSE(son_.connexion);
  EXPECT_EQ(son_.volume, 100);
}

TEST_F(Lecture, LeMenuDeLIconeSuitLesImages) {
  // Stopped: Play; playing: Pause; muted: Play again.
  lecture_->CommandeMenuPlayPause(true);
  connexionReussie();
  lecture_->CommandeMenuPlayPause(true);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectMuet);
  lecture_->CommandeMenuPlayPause(true);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  // A podcast: its pause, then its play picture.
  lecture_->DefinirPodcastChoisi(true);
  lecture_->CommandePodcast();
  EXPECT_EQ(filtre(QStringLiteral("ArreterSon")).size(), 1);  // the live stream stops first
  podcastLance();
  ASSERT_EQ(lecture_->Mode(), TModeLecture::PodcastEnCours);
  lecture_->CommandeMenuPlayPause(true);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::PodcastEnPause);
  journal_.clear();
  lecture_->CommandeMenuPlayPause(true);
  EXPECT_EQ(journal_.first(), QStringLiteral("Titre"));
  EXPECT_EQ(filtre(QStringLiteral("PodcastDemande")).size(), 1);
  EXPECT_EQ(filtre(QStringLiteral("ArreterSon")).size(), 0);  // a paused podcast resumes
  podcastLance();
  // The stop item stops a podcast although the stop picture does not react.
  EXPECT_FALSE(lecture_->Affichage().StopReactive);
  lecture_->CommandeMenuStop();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  // Stopped, nothing to stop.
  journal_.clear();
  lecture_->CommandeMenuStop();
  EXPECT_TRUE(journal_.isEmpty());
}

TEST_F(Lecture, LEtiquetteDErreurClignoteEtMeneALAide) {
  // Before any failure the label reads the directory's wait.
  lecture_->HorlogeErreurConnexionTimer();
  EXPECT_EQ(legendes_.last(), QStringLiteral("Lecture des\radresses audio..."));
  EXPECT_EQ(lecture_->TagErreurConnexion(), -1);
  lecture_->HorlogeErreurConnexionTimer();
  lecture_->Play();
  connexionRatee();
  legendes_.clear();
  for (int i = 0; i < 5; ++i) lecture_->HorlogeErreurConnexionTimer();
  EXPECT_EQ(legendes_, (QStringList{"Vérifie ta connexion\ret ton pare-feu", "", "Erreur de connexion\rau site", "",
                                    "Vérifie ta connexion\ret ton pare-feu"}));
  lecture_->ClicErreurConnexion();
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);
  EXPECT_EQ(pagesOuvertes_, QStringList{site + QStringLiteral("/~antenne/redirection.php?id=help")});
  EXPECT_FALSE(pagesOuvertes_.first().contains(QStringLiteral("//~")));
}

// --- the silence watchdog

TEST_F(Lecture, UnSilenceAVolumeAudibleReconnecteUneFoisApresCinqSecondes) {
  enDirect(0);
  const int lectures = son_.lectures;
  EXPECT_EQ(ticks(62), 0);                  // 62 × 80 ms: not yet
  EXPECT_EQ(son_.lectures - lectures, 62);  // one reading per tick
  journal_.clear();
  EXPECT_EQ(ticks(1), 1);  // the 63rd silent tick, about 5 seconds
  // The levels are announced before they are judged; then Stop and Play, silently.
  ASSERT_GE(journal_.size(), 3);
  EXPECT_EQ(journal_.first(), QStringLiteral("SpectreLu"));
  EXPECT_EQ(filtre(QStringLiteral("Connexion")), QStringList{QStringLiteral("Connexion(1)")});
  EXPECT_TRUE(lecture_->RelanceSilencieuse());
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
  // The timer is off while the reconnection runs, and back at its end.
  EXPECT_FALSE(horloge("HorlogeSpectrum")->isActive());
  connexionReussie(0);
  EXPECT_FALSE(lecture_->RelanceSilencieuse());
  EXPECT_TRUE(horloge("HorlogeSpectrum")->isActive());
  EXPECT_FALSE(horloge("HorlogeRelanceConnexion")->isActive());

  // Still silent after it: no other reconnection until sound is heard.
  EXPECT_EQ(ticks(500), 0);
  son_.niveau = 0.3f;
  EXPECT_EQ(ticks(1), 0);
  son_.niveau = 0;
  EXPECT_EQ(ticks(62), 0);
  EXPECT_EQ(ticks(1), 1);
}

TEST_F(Lecture, FenetreCacheeLeChienDeGardeTourneSeulToutesLes400MsSansLireLeSpectre) {
  lecture_->Demarrer();
  enDirect();
  QTimer* h = horloge("HorlogeSpectrum");
  lecture_->DefinirSpectreActif(false);  // the window goes to the notification area
  EXPECT_EQ(h->interval(), 400);         // the watchdog alone needs the ticks
  EXPECT_TRUE(h->isActive());
  const int lectures = son_.lectures;
  const int lecturesSon = son_.lecturesSon;
  journal_.clear();
  EXPECT_EQ(ticks(200), 0);            // sound: nothing to do
  EXPECT_EQ(son_.lectures, lectures);  // no spectrum read, none announced
  EXPECT_TRUE(filtre(QStringLiteral("SpectreLu")).isEmpty());
  EXPECT_EQ(son_.lecturesSon - lecturesSon, 200);
  EXPECT_FALSE(lecture_->SpectreActif());

  son_.niveau = 0;  // silence at audible volume: reconnected after 5 s, on the 13th tick of 400 ms
  EXPECT_EQ(ticks(12), 0);
  EXPECT_EQ(ticks(1), 1);
  connexionReussie(0.5f);
  EXPECT_EQ(h->interval(), 400);
  EXPECT_TRUE(h->isActive());

  // Shown again during a silence: the silent ticks counted keep their
  // duration (10 × 400 ms = 50 × 80 ms); the spectrum is read and drawn at
  // each tick again.
  EXPECT_EQ(ticks(1), 0);  // sound heard since the reconnection
  son_.niveau = 0;
  EXPECT_EQ(ticks(10), 0);
  lecture_->DefinirSpectreActif(true);
  EXPECT_EQ(h->interval(), 80);
  EXPECT_EQ(lecture_->TicksSilencieux(), 50);
  journal_.clear();
  EXPECT_EQ(ticks(12), 0);
  EXPECT_TRUE(lecture_->SpectreActif());
  EXPECT_EQ(son_.lectures, lectures + 12);
  EXPECT_EQ(filtre(QStringLiteral("SpectreLu")).size(), 12);
  EXPECT_EQ(ticks(1), 1);  // about 5 seconds in all
}

TEST_F(Lecture, RienNEstJugePendantUnFonduNiEnPauseNiPourUnPodcast) {
  struct Cas {
    const char* nom;
    std::function<void(Lecture&)> etat;
  };
  const Cas cas[] = {
      {"volume à zéro", [](Lecture& b) { b.son_.volume = 0; }},
      {"pause", [](Lecture& b) { b.lecture_->Pause(); }},
      {"relance en muet",
       [](Lecture& b) {
         b.lecture_->Stop();
         b.lecture_->DefinirRelanceEnMuet(true);
         b.lecture_->Play();
         b.connexionReussie(0);
       }},
      {"fin d'un podcast",
       [](Lecture& b) {
         b.lecture_->DefinirPodcastChoisi(true);
         b.lecture_->CommandePodcast();
         b.podcastLance();
         b.son_.actif = false;  // the podcast ended: its channel stopped
         b.son_.niveau = 0;
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetUp();
    enDirect(0);
    c.etat(*this);
    EXPECT_EQ(ticks(1000), 0);
    EXPECT_EQ(lecture_->TicksSilencieux(), 0);
  }
}

TEST_F(Lecture, UnCanalArreteReconnecteAuTickSuivant) {
  enDirect();
  lecture_->DefinirSpectreActif(true);
  EXPECT_EQ(ticks(1), 0);
  EXPECT_TRUE(lecture_->SpectreActif());
  son_.actif = false;  // the live stream died by itself
  QSignalSpy actif(lecture_.get(), &TLecture::SpectreActifChange);
  EXPECT_EQ(ticks(1), 1);
  ASSERT_EQ(actif.size(), 1);
  EXPECT_FALSE(actif.at(0).at(0).toBool());
}

TEST_F(Lecture, LesRelancesRateesSeSuiventToutesLesTrenteSecondesSansToucherAuxConnectes) {
  enDirect();
  son_.actif = false;
  ASSERT_EQ(ticks(1), 1);
  journal_.clear();
  connexionRatee();
  QTimer* relance = horloge("HorlogeRelanceConnexion");
  EXPECT_TRUE(relance->isActive());
  EXPECT_TRUE(horloge("HorlogeErreurConnexion")->isActive());  // the label blinks
  for (int i = 0; i < 3; ++i) {
    lecture_->HorlogeRelanceConnexionTimer();
    EXPECT_TRUE(lecture_->RelanceSilencieuse());
    connexionRatee();
    EXPECT_TRUE(relance->isActive());
  }
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 3);
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
  // The server is back: the next retry plays and the retries end.
  lecture_->HorlogeRelanceConnexionTimer();
  connexionReussie();
  EXPECT_FALSE(relance->isActive());
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
}

TEST_F(Lecture, UneCommandeDeLAuditeurMetFinAuxRelances) {
  enDirect();
  son_.actif = false;
  ASSERT_EQ(ticks(1), 1);
  // A Stop while the silent reconnection tries: the unit cancels it.
  lecture_->Stop();
  EXPECT_FALSE(lecture_->RelanceSilencieuse());
  EXPECT_TRUE(horloge("HorlogeSpectrum")->isActive());
  EXPECT_TRUE(lecture_->Affichage().PlayReactive);
  EXPECT_EQ(lecture_->Mode(), TModeLecture::Arrete);
  // Retries under way end with any command.
  lecture_->Play();
  connexionRatee();
  horloge("HorlogeRelanceConnexion")->start();
  lecture_->Pause();
  EXPECT_FALSE(horloge("HorlogeRelanceConnexion")->isActive());
}

// --- the network and the machine's wake-up

TEST_F(Lecture, HorsLigneLeChienDeGardeNeJugeRienEtLeRetourDuReseauReconnecteUneFois) {
  lecture_->Demarrer();
  enDirect(0);  // silent at audible volume
  lecture_->DefinirEnLigne(false);
  EXPECT_EQ(ticks(1000), 0);
  son_.actif = false;  // the live stream died
  EXPECT_EQ(ticks(100), 0);
  EXPECT_EQ(lecture_->TicksSilencieux(), 0);
  EXPECT_TRUE(horloge("HorlogeSpectrum")->isActive());
  EXPECT_FALSE(horloge("HorlogeErreurConnexion")->isActive());  // no failure to show
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);

  // Back online the state alone reconnects nothing; the reconnection asked
  // at the network's return runs at once, silently, once.
  journal_.clear();
  lecture_->DefinirEnLigne(true);
  EXPECT_TRUE(journal_.isEmpty());
  lecture_->Reconnecter();
  EXPECT_EQ(filtre(QStringLiteral("ArreterSon")).size(), 1);
  EXPECT_EQ(filtre(QStringLiteral("Connexion")), QStringList{QStringLiteral("Connexion(1)")});
  EXPECT_TRUE(lecture_->RelanceSilencieuse());
  connexionReussie();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_FALSE(lecture_->RelanceSilencieuse());
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
}

TEST_F(Lecture, HorsLigneLesRelancesAttendentLeReseauEtSonRetourEnFaitUneAussitot) {
  enDirect();
  son_.actif = false;
  ASSERT_EQ(ticks(1), 1);
  connexionRatee();
  QTimer* relance = horloge("HorlogeRelanceConnexion");
  ASSERT_TRUE(relance->isActive());

  // Offline: the armed retry waits, its timer off.
  lecture_->DefinirEnLigne(false);
  EXPECT_FALSE(relance->isActive());
  EXPECT_TRUE(lecture_->RelanceDifferee());
  journal_.clear();
  lecture_->HorlogeRelanceConnexionTimer();  // a tick already on its way
  lecture_->Reconnecter();                   // nothing reconnects offline
  EXPECT_TRUE(journal_.isEmpty());
  EXPECT_FALSE(relance->isActive());

  // A retry under way when the network went fails: its next one waits too.
  lecture_->DefinirEnLigne(true);
  EXPECT_TRUE(relance->isActive());
  EXPECT_FALSE(lecture_->RelanceDifferee());
  lecture_->HorlogeRelanceConnexionTimer();
  ASSERT_TRUE(lecture_->RelanceSilencieuse());
  lecture_->DefinirEnLigne(false);
  connexionRatee();
  EXPECT_FALSE(relance->isActive());
  EXPECT_TRUE(lecture_->RelanceDifferee());

  // Back online: the retries go on, and the reconnection asked at the
  // network's return runs the next one now.
  journal_.clear();
  lecture_->DefinirEnLigne(true);
  EXPECT_TRUE(relance->isActive());
  EXPECT_TRUE(journal_.isEmpty());
  lecture_->Reconnecter();
  EXPECT_EQ(filtre(QStringLiteral("Connexion")), QStringList{QStringLiteral("Connexion(1)")});
  EXPECT_TRUE(lecture_->RelanceSilencieuse());
  EXPECT_FALSE(relance->isActive());
  connexionReussie();
  EXPECT_EQ(lecture_->Mode(), TModeLecture::DirectEnCours);
  EXPECT_FALSE(relance->isActive());
  EXPECT_TRUE(filtre(QStringLiteral("Connectes")).isEmpty());
}

TEST_F(Lecture, UneCommandeDeLAuditeurHorsLigneOublieLaRelanceQuiAttend) {
  enDirect();
  son_.actif = false;
  ASSERT_EQ(ticks(1), 1);
  lecture_->DefinirEnLigne(false);
  connexionRatee();
  ASSERT_TRUE(lecture_->RelanceDifferee());
  lecture_->Stop();
  EXPECT_FALSE(lecture_->RelanceDifferee());
  lecture_->DefinirEnLigne(true);
  EXPECT_FALSE(horloge("HorlogeRelanceConnexion")->isActive());
  journal_.clear();
  lecture_->Reconnecter();
  EXPECT_TRUE(journal_.isEmpty());
}

// What the wake-up's reconnection does, by the state playback is in.
TEST_F(Lecture, LeReveilNeReconnecteQueLeDirectQuiJouait) {
  struct Cas {
    const char* nom;
    std::function<void(Lecture&)> etat;
    int connexions;
    bool enMuet;  // it comes back muted
  };
  const Cas cas[] = {
      {"arrêté", [](Lecture&) {}, 0, false},
      {"en direct", [](Lecture& b) { b.enDirect(); }, 1, false},
      {"en direct silencieux", [](Lecture& b) { b.enDirect(0); }, 1, false},
      {"en pause",
       [](Lecture& b) {
         b.enDirect();
         b.lecture_->Pause();
       },
       1, true},
      {"arrêté par l'auditeur",
       [](Lecture& b) {
         b.enDirect();
         b.lecture_->Stop();
       },
       0, false},
      {"podcast",
       [](Lecture& b) {
         b.lecture_->DefinirPodcastChoisi(true);
         b.lecture_->CommandePodcast();
         b.podcastLance();
       },
       0, false},
      {"connexion de l'auditeur en cours", [](Lecture& b) { b.lecture_->Play(); }, 0, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetUp();
    c.etat(*this);
    journal_.clear();
    lecture_->Reconnecter();
    EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), c.connexions);
    if (c.connexions == 0) {
      EXPECT_TRUE(journal_.isEmpty());
      continue;
    }
    EXPECT_TRUE(lecture_->RelanceSilencieuse());
    EXPECT_EQ(lecture_->RelanceEnMuet(), c.enMuet);
  }
}

// --- the automatic connection

TEST_F(Lecture, LeCompteAReboursCompteSoixanteSecondesPuisSeConnecte) {
  lecture_->DefinirVersion(QStringLiteral("1.2.0.7"));
  QSignalSpy animation(lecture_.get(), &TLecture::AnimationIconeChange);
  QSignalSpy decompte(lecture_.get(), &TLecture::DecompteChange);
  lecture_->DemarrageAutomatique(true);
  EXPECT_TRUE(horloge("HorlogeDemarrageAutomatique")->isActive());
  ASSERT_EQ(animation.size(), 1);
  EXPECT_TRUE(animation.at(0).at(0).toBool());
  ASSERT_EQ(decompte.size(), 1);
  EXPECT_TRUE(decompte.at(0).at(0).toBool());
  for (int i = 0; i < 59; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  ASSERT_EQ(astuces_.size(), 60);
  EXPECT_EQ(astuces_.first(), QStringLiteral("Ampliphonie le Player 1.2.0.7\r\rConnexion automatique dans 60 "
                                             "secondes\rClique sur l'icône pour annuler"));
  EXPECT_EQ(astuces_.at(58), QStringLiteral("Ampliphonie le Player 1.2.0.7\r\rConnexion automatique dans 2 "
                                            "secondes\rClique sur l'icône pour annuler"));
  EXPECT_EQ(astuces_.last(), QStringLiteral("Ampliphonie le Player 1.2.0.7\r\rConnexion automatique dans 1 "
                                            "seconde\rClique sur l'icône pour annuler"));
  EXPECT_TRUE(filtre(QStringLiteral("Connexion")).isEmpty());

  // The 61st tick, 60 seconds after the start: the directory, then Play.
  lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(astuces_.last(), QStringLiteral("Ampliphonie le Player 1.2.0.7"));
  EXPECT_EQ(journal_.mid(journal_.indexOf(QStringLiteral("Annuaire(0)"))).filter(QStringLiteral("Connexion")).size(),
            1);
  EXPECT_TRUE(lecture_->DecompteOccupe());
  lecture_->HorlogeDemarrageAutomatiqueTimer();  // busy: nothing
  // A failure: another 60 seconds.
  connexionRatee();
  EXPECT_FALSE(lecture_->DecompteOccupe());
  EXPECT_EQ(lecture_->CompteARebours(), 60);
  EXPECT_TRUE(horloge("HorlogeDemarrageAutomatique")->isActive());
  // A success ends the countdown.
  for (int i = 0; i < 61; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  journal_.clear();
  connexionReussie();
  EXPECT_FALSE(horloge("HorlogeDemarrageAutomatique")->isActive());
  EXPECT_FALSE(animation.last().at(0).toBool());
  EXPECT_FALSE(decompte.last().at(0).toBool());
  EXPECT_EQ(filtre(QStringLiteral("Annuaire")), QStringList{QStringLiteral("Annuaire(0)")});
}

TEST_F(Lecture, LaNuitLeCompteAttendQueLaSourisBouge) {
  souris_ = QPoint(100, 200);
  lecture_->DefinirNuit(true, QPoint(100, 200));
  lecture_->DemarrageAutomatique(true);
  for (int i = 0; i < 200; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(lecture_->CompteARebours(), 60);
  EXPECT_TRUE(astuces_.isEmpty());
  souris_ = QPoint(101, 200);
  lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(lecture_->CompteARebours(), 59);
  // By day the untouched mouse does not hold the count.
  lecture_->DefinirNuit(false, souris_);
  lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(lecture_->CompteARebours(), 58);
}

TEST_F(Lecture, UnClicSurLIconeAnnuleLeCompteEtDemandeLAnnuaire) {
  lecture_->DefinirVersion(QStringLiteral("1.2.0.7"));
  lecture_->DemarrageAutomatique(false);  // no countdown: nothing
  EXPECT_TRUE(journal_.isEmpty());
  lecture_->DemarrageAutomatique(true);
  astuces_.clear();
  lecture_->DemarrageAutomatique(false);
  EXPECT_FALSE(horloge("HorlogeDemarrageAutomatique")->isActive());
  EXPECT_EQ(filtre(QStringLiteral("Annuaire")), QStringList{QStringLiteral("Annuaire(0)")});
  EXPECT_EQ(astuces_, QStringList{QStringLiteral("Ampliphonie le Player 1.2.0.7")});
  EXPECT_TRUE(filtre(QStringLiteral("Connexion")).isEmpty());
}

TEST_F(Lecture, LaFinDuCompteAttendLAnnuaireAuPlusCinqSecondes) {
  annuaire_ = true;
  lecture_->DelaiAttenteAnnuaireMs = 300;
  lecture_->DemarrageAutomatique(true);
  for (int i = 0; i < 60; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_TRUE(filtre(QStringLiteral("Connexion")).isEmpty());
  // The directory answers: Play at once.
  lecture_->SurDemandeAnnuaireTerminee();
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 1);
  connexionRatee();
  // Next round: the directory never answers; the wait ends by itself.
  for (int i = 0; i < 61; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 1);
  EXPECT_TRUE(QTest::qWaitFor([this] { return filtre(QStringLiteral("Connexion")).size() == 2; }, 3000));
}

// The directory may hear the countdown's request later: one not received
// yet is awaited although no request runs at the countdown's end.
TEST_F(Lecture, LaFinDuCompteNeSupposePasQueLAnnuaireAitDejaEntenduSaDemande) {
  annuaireRecu_ = false;
  lecture_->DemarrageAutomatique(true);
  for (int i = 0; i < 60; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(filtre(QStringLiteral("Annuaire")), QStringList{QStringLiteral("Annuaire(0)")});
  EXPECT_TRUE(filtre(QStringLiteral("Connexion")).isEmpty());
  lecture_->SurDemandeAnnuaireTerminee();  // its answer, or its failure
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 1);
  connexionRatee();
  // Received: the next round connects at once.
  annuaireRecu_ = true;
  for (int i = 0; i < 61; ++i) lecture_->HorlogeDemarrageAutomatiqueTimer();
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 2);
}

TEST_F(Lecture, LEcouteAuLancementAttendLAnnuairePuisJoueUneFois) {
  annuaire_ = true;
  QSignalSpy aide(lecture_.get(), &TLecture::AideErreurConnexionChange);
  QSignalSpy visible(lecture_.get(), &TLecture::ErreurConnexionVisible);
  lecture_->PremiereInactivite();  // nothing asked for yet
  EXPECT_EQ(lecture_->EtatEcouteLancement(), 0);
  lecture_->PreparerEcouteAuLancement();
  EXPECT_EQ(lecture_->EtatEcouteLancement(), 1);
  // The first idle moment comes from the event loop.
  ASSERT_TRUE(QTest::qWaitFor([this] { return lecture_->EtatEcouteLancement() == 2; }, 1000));
  EXPECT_EQ(legendes_, QStringList{QStringLiteral("Lecture des\radresses audio...")});
  ASSERT_EQ(visible.size(), 1);
  ASSERT_EQ(aide.size(), 1);
  EXPECT_FALSE(aide.at(0).at(0).toBool());
  EXPECT_TRUE(horloge("HorlogeErreurConnexion")->isActive());
  EXPECT_TRUE(filtre(QStringLiteral("Connexion")).isEmpty());
  annuaire_ = false;
  lecture_->SurDemandeAnnuaireTerminee();
  EXPECT_TRUE(aide.last().at(0).toBool());
  EXPECT_FALSE(horloge("HorlogeErreurConnexion")->isActive());  // as it was
  EXPECT_EQ(lecture_->TagErreurConnexion(), -1);
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 1);
  lecture_->PremiereInactivite();
  lecture_->PreparerEcouteAuLancement();  // done once for good
  EXPECT_EQ(lecture_->EtatEcouteLancement(), 2);
  QTest::qWait(20);
  EXPECT_EQ(filtre(QStringLiteral("Connexion")).size(), 1);
}

TEST_F(Lecture, LesTextesDuCompteARebours) {
  EXPECT_EQ(
      AstuceDecompte(QString(), 1),
      QStringLiteral("Ampliphonie le Player\r\rConnexion automatique dans 1 seconde\rClique sur l'icône pour annuler"));
  EXPECT_EQ(AstuceProgramme(QString()), QStringLiteral("Ampliphonie le Player"));
}

}  // namespace
