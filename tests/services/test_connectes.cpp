#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTimer>

#include "Connectes.h"

namespace {

QTimer* Horloge(QObject& piece, const char* nom) { return piece.findChild<QTimer*>(QString::fromLatin1(nom)); }

TEST(Connectes, SesHorlogesSontNommeesEtArreteesALaCreation) {
  TConnectes connectes;
  ASSERT_NE(Horloge(connectes, "HorlogeCheckConnectes"), nullptr);
  ASSERT_NE(Horloge(connectes, "HorlogeMessageDefilant"), nullptr);
  EXPECT_EQ(Horloge(connectes, "HorlogeCheckConnectes")->interval(), 1000);
  EXPECT_EQ(Horloge(connectes, "HorlogeMessageDefilant")->interval(), 150);
  EXPECT_FALSE(Horloge(connectes, "HorlogeCheckConnectes")->isActive());
  EXPECT_FALSE(Horloge(connectes, "HorlogeMessageDefilant")->isActive());
  connectes.Demarrer();
  EXPECT_TRUE(Horloge(connectes, "HorlogeCheckConnectes")->isActive());
}

TEST(Connectes, LeNombreEtLeMessageSontAnnonces) {
  TConnectes connectes;
  QSignalSpy nombres(&connectes, &TConnectes::NombreChange);
  QSignalSpy messages(&connectes, &TConnectes::MessageChange);
  connectes.ChangerIntervalle(300000);
  connectes.AfficherNombre(QStringLiteral("12 connectés"));
  connectes.AfficherMessage(QStringLiteral("Bonne écoute !"));
  connectes.AfficherMessage(QStringLiteral("Bonne écoute !"));  // the same message again: nothing new
  EXPECT_EQ(Horloge(connectes, "HorlogeCheckConnectes")->interval(), 300000);
  ASSERT_EQ(nombres.size(), 1);
  EXPECT_EQ(nombres.at(0).at(0).toString(), QStringLiteral("12 connectés"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(connectes.MessageEnCours(), QStringLiteral("Bonne écoute !"));

  // Back to the listener-count state: the message goes, the count empties.
  connectes.Reinitialiser();
  EXPECT_TRUE(connectes.MessageEnCours().isEmpty());
  EXPECT_TRUE(messages.last().at(0).toString().isEmpty());
  EXPECT_TRUE(nombres.last().at(0).toString().isEmpty());
  EXPECT_FALSE(Horloge(connectes, "HorlogeMessageDefilant")->isActive());
}

TEST(Connectes, UneConnexionVideLeNombreSaufEnRelanceSilencieuse) {
  const std::tuple<bool, bool, bool> cas[] = {
      // reussie, silencieuse, label emptied
      {true, false, true}, {false, false, true}, {true, true, false}, {false, true, false}};
  for (auto [reussie, silencieuse, vide] : cas) {
    TConnectes connectes;
    connectes.AfficherNombre(QStringLiteral("3 connectés"));
    connectes.ChangerIntervalle(300000);
    QSignalSpy nombres(&connectes, &TConnectes::NombreChange);
    connectes.SurConnexionTerminee(reussie, silencieuse);
    EXPECT_EQ(nombres.size(), vide ? 1 : 0) << reussie << silencieuse;
    EXPECT_EQ(connectes.Nombre().isEmpty(), vide);
    // The count is asked again a second later in every case.
    EXPECT_EQ(Horloge(connectes, "HorlogeCheckConnectes")->interval(), 1000);
  }
}

}  // namespace
