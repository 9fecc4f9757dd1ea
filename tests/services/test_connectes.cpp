// The listener-count room without a server: its timers, when it asks
// nothing, the request's two forms, the hosts' message on the label with its
// scrolling and its hover. The sound unit is faked at its narrow seam.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include "ApplicationQt.h"

#include "Connectes.h"
#include "Ressources.h"
#include "SonConnectes.h"

namespace {

struct SonFactice : ISonConnectes {
  std::uint32_t flux = 0;
  bool podcast = false;
  bool erreur = false;
  std::uint32_t FluxAudio() const override { return flux; }
  bool PodcastEnCours() const override { return podcast; }
  bool ErreurConnexion() const override { return erreur; }
};

// The label's font: the bundled Comic Neue Bold at 12 pixels.
QFont PoliceEtiquette() {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  police.setPixelSize(12);
  return police;
}

// A clock the test sets.
struct HorlogeEssai : IHorloge {
  QDateTime maintenant = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
  QDateTime Maintenant() const override { return maintenant; }
};

class Connectes : public ::testing::Test {
 protected:
  Connectes() {
    connectes.AdresseBase = QStringLiteral("http://127.0.0.1:9");
    connectes.Version = QStringLiteral("1.2.0.5");
  }
  QTimer* Horloge(const char* nom) { return connectes.findChild<QTimer*>(QString::fromLatin1(nom)); }

  SonFactice son;
  HorlogeEssai horloge;
  TConnectes connectes{son, PoliceEtiquette(), horloge};
};

TEST_F(Connectes, SesHorlogesSontNommeesEtArreteesALaCreation) {
  ASSERT_NE(Horloge("HorlogeCheckConnectes"), nullptr);
  ASSERT_NE(Horloge("HorlogeMessageDefilant"), nullptr);
  EXPECT_EQ(Horloge("HorlogeCheckConnectes")->interval(), 1000);
  EXPECT_EQ(Horloge("HorlogeMessageDefilant")->interval(), 150);
  EXPECT_FALSE(Horloge("HorlogeCheckConnectes")->isActive());
  EXPECT_FALSE(Horloge("HorlogeMessageDefilant")->isActive());
  connectes.Demarrer();
  EXPECT_TRUE(Horloge("HorlogeCheckConnectes")->isActive());
}

TEST_F(Connectes, RienNEstDemandeSansDirectNiPendantUnPodcast) {
  const std::pair<std::uint32_t, bool> cas[] = {{0, false}, {0, true}, {7, true}};
  for (auto [flux, podcast] : cas) {
    son.flux = flux;
    son.podcast = podcast;
    connectes.Demarrer();
    connectes.AfficherMessage(QStringLiteral("Bonne écoute !"));
    QSignalSpy reinitialisations(&connectes, &TConnectes::ConnectesReinitialises);
    connectes.HorlogeCheckConnectesTimer();
    EXPECT_FALSE(connectes.DemandeEnCours()) << flux << podcast;
    EXPECT_EQ(reinitialisations.size(), 1);
    EXPECT_TRUE(connectes.MessageEnCours().Texte.isEmpty());
    // The timer keeps firing at its interval.
    EXPECT_TRUE(Horloge("HorlogeCheckConnectes")->isActive());
    EXPECT_EQ(Horloge("HorlogeCheckConnectes")->interval(), 1000);
  }
}

TEST_F(Connectes, UneErreurDeConnexionAfficheeNeFaitRien) {
  son.flux = 7;
  son.erreur = true;
  connectes.Demarrer();
  QSignalSpy reinitialisations(&connectes, &TConnectes::ConnectesReinitialises);
  QSignalSpy nombres(&connectes, &TConnectes::NombreChange);
  connectes.HorlogeCheckConnectesTimer();
  EXPECT_FALSE(connectes.DemandeEnCours());
  EXPECT_TRUE(reinitialisations.isEmpty());
  EXPECT_TRUE(nombres.isEmpty());
  EXPECT_TRUE(Horloge("HorlogeCheckConnectes")->isActive());
}

TEST_F(Connectes, LaFormeCourteTantQueLaListeDePodcastsAMoinsDe10Heures) {
  const QDateTime maintenant = horloge.maintenant;
  const QString court = QStringLiteral("http://127.0.0.1:9/~antenne/checkip.php?small&version=1.2.0.5");
  const QString long_ = QStringLiteral("http://127.0.0.1:9/~antenne/checkip.php?version=1.2.0.5");
  EXPECT_EQ(connectes.AdresseRequete(), long_);  // never received
  const std::pair<qint64, QString> cas[] = {{-(9 * 3600 + 59 * 60), court},
                                            {-10 * 3600, long_},
                                            {-(10 * 3600 - 1), court},
                                            {-30 * 3600, long_},
                                            {9 * 3600 + 59 * 60, court},  // a list from the future: the distance counts
                                            {0, court}};
  for (const auto& [decalage, attendue] : cas) {
    connectes.DefinirDatePodcasts(maintenant.addSecs(decalage));
    EXPECT_EQ(connectes.AdresseRequete(), attendue) << decalage;
  }
}

TEST_F(Connectes, UnLongMessageDefileEtSArreteSousLaSourisSIlPorteUnLien) {
  QSignalSpy messages(&connectes, &TConnectes::MessageChange);
  QSignalSpy legendes(&connectes, &TConnectes::LegendeMessageChange);
  QSignalSpy couleurs(&connectes, &TConnectes::CouleurMessageChange);
  const QString valeur = QStringLiteral("Retrouvez toute l'équipe de la matinale sur http://radio.example/equipe.html");
  connectes.AfficherMessage(valeur);
  connectes.AfficherMessage(valeur);  // the same message again: nothing restarts
  ASSERT_EQ(messages.size(), 1);
  const auto affichage = messages.last().at(0).value<TAffichageMessage>();
  EXPECT_TRUE(affichage.Defile);
  EXPECT_EQ(affichage.Tag, 0);
  EXPECT_EQ(connectes.MessageEnCours().Lien, QStringLiteral("http://radio.example/equipe.html"));
  EXPECT_TRUE(Horloge("HorlogeMessageDefilant")->isActive());

  connectes.HorlogeMessageDefilantTimer();
  ASSERT_EQ(legendes.size(), 1);
  // The caption is what the label shows of the rotated text: its start, up
  // to the first character past the label's width.
  const QString rotation = connectes.MessageEnCours().Texte.mid(1) + connectes.MessageEnCours().Texte.left(1);
  const QString legende = legendes.last().at(0).toString();
  EXPECT_TRUE(rotation.startsWith(legende)) << legende.toStdString();
  EXPECT_LT(legende.size(), rotation.size());
  EXPECT_EQ(legende, LegendeVisible(connectes.MessageEnCours(), QFontMetrics(PoliceEtiquette())));

  connectes.SurvolMessage(true);
  EXPECT_FALSE(Horloge("HorlogeMessageDefilant")->isActive());
  EXPECT_EQ(couleurs.last().at(0).value<QColor>(), QColor(255, 255, 0));
  connectes.SurvolMessage(false);
  EXPECT_TRUE(Horloge("HorlogeMessageDefilant")->isActive());
  EXPECT_EQ(couleurs.last().at(0).value<QColor>(), QColor(255, 255, 120));

  // Back to the count: the message goes and its scrolling stops.
  connectes.Reinitialiser();
  EXPECT_TRUE(connectes.MessageEnCours().Texte.isEmpty());
  EXPECT_FALSE(Horloge("HorlogeMessageDefilant")->isActive());
}

TEST_F(Connectes, FenetreCacheeLeMessageAttendMemeQuandLaSourisLeQuitte) {
  connectes.AfficherMessage(
      QStringLiteral("Retrouvez toute l'équipe de la matinale sur http://radio.example/equipe.html"));
  QTimer* defilant = Horloge("HorlogeMessageDefilant");
  ASSERT_TRUE(defilant->isActive());
  connectes.HorlogeMessageDefilantTimer();
  // The table: hidden or shown, mouse on the link or not: it scrolls only
  // when shown without the mouse on it.
  const struct {
    bool montree, survol, defile;
  } cas[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
  for (const auto& c : cas) {
    connectes.DefinirFenetreMontree(c.montree);
    connectes.SurvolMessage(c.survol);
    EXPECT_EQ(defilant->isActive(), c.defile) << c.montree << c.survol;
    connectes.DefinirFenetreMontree(true);
    connectes.SurvolMessage(false);
    connectes.DefinirFenetreMontree(c.montree);
    EXPECT_EQ(defilant->isActive(), c.montree) << c.montree;
  }
  // Where it stood: the next step goes on from there.
  EXPECT_EQ(connectes.MessageEnCours().Position, 1);
  connectes.HorlogeMessageDefilantTimer();
  EXPECT_EQ(connectes.MessageEnCours().Position, 2);
}

TEST_F(Connectes, LeSurvolNeFaitRienSansLien) {
  QSignalSpy couleurs(&connectes, &TConnectes::CouleurMessageChange);
  connectes.SurvolMessage(true);  // the listener-count state
  connectes.AfficherMessage(QStringLiteral("Un message sans adresse qui dure assez longtemps pour défiler"));
  ASSERT_TRUE(Horloge("HorlogeMessageDefilant")->isActive());
  connectes.SurvolMessage(true);
  connectes.SurvolMessage(false);
  EXPECT_TRUE(couleurs.isEmpty());
  EXPECT_TRUE(Horloge("HorlogeMessageDefilant")->isActive());
  // A short message with a link stands still and stays so after a hover.
  connectes.AfficherMessage(QStringLiteral("Voir http://radio.example/a"));
  EXPECT_FALSE(Horloge("HorlogeMessageDefilant")->isActive());
  connectes.SurvolMessage(true);
  connectes.SurvolMessage(false);
  EXPECT_EQ(couleurs.size(), 2);
  EXPECT_FALSE(Horloge("HorlogeMessageDefilant")->isActive());
}

TEST_F(Connectes, UneConnexionVideLeNombreSaufEnRelanceSilencieuse) {
  const std::tuple<bool, bool, bool> cas[] = {// reussie, silencieuse, label emptied
                                              {true, false, true},
                                              {false, false, true},
                                              {true, true, false},
                                              {false, true, false}};
  for (auto [reussie, silencieuse, vide] : cas) {
    connectes.AfficherNombre(QStringLiteral("3 connectés"));
    connectes.ChangerIntervalle(300000);
    QSignalSpy nombres(&connectes, &TConnectes::NombreChange);
    connectes.SurConnexionTerminee(reussie, silencieuse);
    EXPECT_EQ(nombres.size(), vide ? 1 : 0) << reussie << silencieuse;
    EXPECT_EQ(connectes.Nombre().isEmpty(), vide);
    // The count is asked again a second later in every case.
    EXPECT_EQ(Horloge("HorlogeCheckConnectes")->interval(), 1000);
  }
}

}  // namespace
