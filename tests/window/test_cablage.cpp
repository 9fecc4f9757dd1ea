// The wiring end to end: a directory answer from a script on loopback goes
// through the station link and the rooms to what the window shows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include "ApplicationQt.h"
#include "AttenteEssai.h"

#include <memory>
#include <string>
#include <thread>

#include "Connectes.h"
#include "FenetreEssai.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Preferences.h"

namespace {

// The station's directory script, answering one fixed text.
class ScriptAnnuaire {
 public:
  explicit ScriptAnnuaire(std::string reponse) : reponse_(std::move(reponse)) {
    serveur_.Get("/~antenne/ips.php",
                 [this](const httplib::Request&, httplib::Response& res) { res.set_content(reponse_, "text/plain"); });
    port_ = serveur_.bind_to_any_port("127.0.0.1");
    fil_ = std::thread([this] { serveur_.listen_after_bind(); });
  }
  ~ScriptAnnuaire() {
    serveur_.stop();
    fil_.join();
  }
  QByteArray Adresse() const { return "http://127.0.0.1:" + QByteArray::number(port_); }

 private:
  std::string reponse_;
  httplib::Server serveur_;
  int port_ = 0;
  std::thread fil_;
};

class Cablage : public ::testing::Test {
 protected:
  // The window of a program whose station is `script`: it asks the
  // directory as it is built.
  TFicheAmpliphonie& Creer(const ScriptAnnuaire& script) { return essai_.Creer(script.Adresse()); }
  QLabel* Etiquette(const char* nom) const { return essai_.C<QLabel>(nom); }

  amp::test::FenetreEssai essai_;
};

TEST_F(Cablage, LeNombreDeConnectesDeLAnnuaireArriveSousLeTitre) {
  ScriptAnnuaire script("127.0.0.1:1/flux\r\n*\r\ncon:12\r\nseason:3\r\n");
  TFicheAmpliphonie& f = Creer(script);
  QLabel* nombre = Etiquette("NombreConnectes");
  ASSERT_NE(nombre, nullptr);
  AMP_ATTENDRE_EGAL(nombre->text(), QStringLiteral("12 connectés"), 20000);
  // The same answer's season and the end of the request reach the window too.
  EXPECT_FALSE(Etiquette("ImageSaisonEte")->isHidden());
  AMP_ATTENDRE_VRAI(f.findChild<TImageReactive*>(QStringLiteral("ImageRetenter"))->Reactive(), 20000);
}

TEST_F(Cablage, LeMessageDesAnimateursPrendLaPlaceDuNombre) {
  ScriptAnnuaire script("127.0.0.1:1/flux\r\n*\r\ncon:3\r\nmsg:Bonne ecoute ce soir\r\n");
  TFicheAmpliphonie& f = Creer(script);
  QLabel* nombre = Etiquette("NombreConnectes");
  AMP_ATTENDRE_EGAL(nombre->text(), QStringLiteral("Bonne ecoute ce soir"), 20000);
  auto* connectes = f.findChild<TConnectes*>();
  ASSERT_NE(connectes, nullptr);
  EXPECT_EQ(connectes->MessageEnCours().Texte, QStringLiteral("Bonne ecoute ce soir"));
  EXPECT_EQ(connectes->Nombre(), QStringLiteral("3 connectés"));
}

}  // namespace
