// The listener count against the demo station: the presence request goes
// out in its form, the answer's lines reach the label through the directory
// document's room, a failure empties the label and retries every 5 seconds,
// and no two requests overlap.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "Connectes.h"
#include "DocumentAnnuaire.h"
#include "Ressources.h"
#include "SonConnectes.h"
#include "StationDemo.h"

namespace {

using amp::test::StationDemo;

struct SonFactice : ISonConnectes {
  std::uint32_t flux = 7;  // the live stream plays
  std::uint32_t FluxAudio() const override { return flux; }
  bool PodcastEnCours() const override { return false; }
  bool ErreurConnexion() const override { return false; }
};

QFont PoliceEtiquette() {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  police.setPixelSize(12);
  return police;
}

class ConnectesDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(station.Demarrer(R"({"document": {"con": 250}, "podcasts": []})")) << "station";
    connectes.AdresseBase = station.Adresse();
    connectes.Version = QStringLiteral("1.2.0.5");
    // Wired as the window wires them.
    using D = TDocumentAnnuaire;
    QObject::connect(&connectes, &TConnectes::DocumentRecu, &document, &D::Appliquer);
    QObject::connect(&document, &D::IntervalleCheckConnectesChange, &connectes, &TConnectes::ChangerIntervalle);
    QObject::connect(&document, &D::ConnectesReinitialises, &connectes, &TConnectes::Reinitialiser);
    QObject::connect(&document, &D::NombreConnectesChange, &connectes, &TConnectes::AfficherNombre);
    QObject::connect(&document, &D::MessageRecu, &connectes, &TConnectes::AfficherMessage);
    QObject::connect(&document, &D::PodcastsChange, &connectes,
                     [this](const TPodcasts&, const QDateTime& date) { connectes.DefinirDatePodcasts(date); });
  }
  QTimer* Horloge() { return connectes.findChild<QTimer*>(QStringLiteral("HorlogeCheckConnectes")); }
  // One tick, and the request it started run to its end.
  void Demander() {
    connectes.HorlogeCheckConnectesTimer();
    EXPECT_FALSE(Horloge()->isActive());  // off while the request is on its way
    AMP_ATTENDRE_VRAI(!connectes.DemandeEnCours(), 20000);
    EXPECT_TRUE(Horloge()->isActive());
  }

  StationDemo station;
  SonFactice son;
  TDocumentAnnuaire document;
  TConnectes connectes{son, PoliceEtiquette()};
};

TEST_F(ConnectesDemo, LeNombreArriveEtLaListeRecenteDonneLaFormeCourte) {
  Demander();
  EXPECT_EQ(connectes.Nombre(), QStringLiteral("250 connectés"));
  EXPECT_EQ(Horloge()->interval(), 300000);
  // The first answer brought a podcast list: the next request is the short form.
  EXPECT_TRUE(connectes.DatePodcasts().isValid());
  Demander();
  const auto journal = station.Requetes(QStringLiteral("/~antenne/checkip.php"));
  ASSERT_EQ(journal.size(), 2);
  EXPECT_EQ(journal[0].value(QStringLiteral("query")).toString(), QStringLiteral("version=1.2.0.5"));
  EXPECT_EQ(journal[1].value(QStringLiteral("query")).toString(), QStringLiteral("small&version=1.2.0.5"));
}

TEST_F(ConnectesDemo, LesValeursDeCon) {
  const std::pair<const char*, const char*> cas[] = {
      {R"("0")", ""}, {R"("-3")", ""}, {R"("abc")", ""}, {"1", "1 connecté"}, {"250", "250 connectés"}};
  for (const auto& [valeur, attendu] : cas) {
    ASSERT_TRUE(station.Modifier(QByteArray(R"({"document": {"con": )") + valeur + "}}"));
    connectes.AfficherNombre(QStringLiteral("?"));
    Demander();
    EXPECT_EQ(connectes.Nombre(), QString::fromUtf8(attendu)) << valeur;
  }
}

TEST_F(ConnectesDemo, UnMessageDeLaStationPrendLaPlaceDuNombre) {
  ASSERT_TRUE(station.Modifier(R"({"document": {"con": null, "msg": "Bonne écoute !"}})"));
  QSignalSpy messages(&connectes, &TConnectes::MessageChange);
  connectes.ChangerIntervalle(1000);
  Demander();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(connectes.MessageEnCours().Texte, QStringLiteral("Bonne écoute !"));
  EXPECT_EQ(Horloge()->interval(), 300000);
}

TEST_F(ConnectesDemo, UnEchecVideLeNombreEtReessaieApres5Secondes) {
  const char* pannes[] = {R"({"type": "statut", "statut": 503})", R"({"type": "reset"})",
                          R"({"type": "tronque", "octets": 3})", R"({"type": "enorme", "octets": 8388608})"};
  for (const char* panne : pannes) {
    ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": null}})"));
    ASSERT_TRUE(station.Modifier(QByteArray(R"({"pannes": {"/~antenne/checkip.php": )") + panne + "}}"));
    connectes.ChangerIntervalle(300000);
    connectes.AfficherNombre(QStringLiteral("12 connectés"));
    Demander();
    EXPECT_TRUE(connectes.Nombre().isEmpty()) << panne;
    EXPECT_EQ(Horloge()->interval(), 5000) << panne;
  }
}

TEST_F(ConnectesDemo, UneReponseHostileResteCalme) {
  // Garbage in place of a document shows nothing and is no failure.
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": {"type": "dechets", "octets": 4096}}})"));
  connectes.ChangerIntervalle(1000);
  Demander();
  EXPECT_EQ(Horloge()->interval(), 1000);
  // Megabytes of "msg" lines, under the answer's bound: the last one stands.
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": null}})"));
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": {"type": "enorme", "octets": 3145728}}})"));
  Demander();
  EXPECT_TRUE(connectes.MessageEnCours().Texte.contains(QStringLiteral("AAAA")));
  EXPECT_EQ(Horloge()->interval(), 300000);
  // One message of a megabyte is cut when it is read, and scrolls.
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": null}})"));
  ASSERT_TRUE(station.Modifier(R"({"document": {"msg": ")" + QByteArray(1000000, 'B') + R"("}})"));
  Demander();
  EXPECT_EQ(connectes.MessageEnCours().Texte.size(), kLongueurMaxMessage + 15);
  QSignalSpy pas(&connectes, &TConnectes::LegendeMessageChange);
  AMP_ATTENDRE_VRAI(pas.size() >= 2, 5000);
}

TEST_F(ConnectesDemo, DeuxTicsNeSeChevauchentPas) {
  ASSERT_TRUE(station.Modifier(R"({"pannes": {"/~antenne/checkip.php": {"type": "retard", "ms": 1500}}})"));
  connectes.ChangerIntervalle(10);
  connectes.Demarrer();
  // The timer fires every 10 ms, but goes off while a request is on its way.
  AMP_ATTENDRE_VRAI(connectes.DemandeEnCours(), 5000);
  QTest::qWait(1000);
  EXPECT_TRUE(connectes.DemandeEnCours());
  EXPECT_FALSE(Horloge()->isActive());
  EXPECT_EQ(station.Requetes(QStringLiteral("/~antenne/checkip.php")).size(), 1);
  AMP_ATTENDRE_VRAI(!connectes.DemandeEnCours(), 20000);
  Horloge()->stop();
}

}  // namespace
