// The connection label alone; each tick of HorlogeErreurConnexion is run by
// calling its handler.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include "ApplicationQt.h"

#include "Construction.h"
#include "EtiquetteErreur.h"

namespace {

// Steps the connection label through its blinking by calling the tick handler, and compares the
// captions it emits, in order, with those expected. The fixture collects the captions in
// legendes_; spies watch visibility, the help state and the address to open. Covered are the
// blinking after a failure, a caption set from outside, the directory's wait and the help click.
class EtiquetteErreur : public ::testing::Test {
 protected:
  EtiquetteErreur() {
    QObject::connect(&etiquette_, &TEtiquetteErreur::LegendeErreurConnexion, &etiquette_,
                     [this](const QString& l) { legendes_ << l; });
  }
  QTimer* horloge() { return etiquette_.findChild<QTimer*>(QStringLiteral("HorlogeErreurConnexion")); }
  // Calls the handler whether or not the timer is active, so a label that was never told to blink
  // can be stepped too.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) etiquette_.HorlogeErreurConnexionTimer();
  }

  TEtiquetteErreur etiquette_;
  QStringList legendes_;
};

TEST_F(EtiquetteErreur, ApresUnEchecElleClignoteEntreSesDeuxTextes) {
  ASSERT_NE(horloge(), nullptr);
  EXPECT_EQ(horloge()->interval(), 1000);
  EXPECT_FALSE(horloge()->isActive());
  EXPECT_EQ(etiquette_.Tag(), -1);
  etiquette_.SurLegende(QStringLiteral("Connexion...\r(tentative 3/3)"));
  // Makes the next tick a lit one; without it the first tick would blank the caption just set, as
  // the next test shows.
  etiquette_.Clignoter();
  EXPECT_TRUE(etiquette_.Clignote());
  EXPECT_EQ(etiquette_.Tag(), 2);
  // Attached after Clignoter, so it counts only what the ticks emit: 1, 3 and 5 are lit, 2 and 4
  // blank.
  QSignalSpy visible(&etiquette_, &TEtiquetteErreur::ErreurConnexionVisible);
  ticks(5);
  EXPECT_EQ(legendes_, (QStringList{"Vérifie ta connexion\ret ton pare-feu", "", "Erreur de connexion\rau site", "",
                                    "Vérifie ta connexion\ret ton pare-feu"}));
  EXPECT_EQ(visible.size(), 3);  // at each lit phase
  etiquette_.Eteindre();
  EXPECT_FALSE(etiquette_.Clignote());
}

TEST_F(EtiquetteErreur, UneLegendeDeLUniteEstEteinteAuTickSuivant) {
  etiquette_.SurLegende(QStringLiteral("Connexion...\r(tentative 1/2)"));
  // The first tick blanks the caption; the second lights the directory's text, as no failure was
  // reported.
  ticks(2);
  EXPECT_EQ(legendes_, (QStringList{"", "Lecture des\radresses audio..."}));
}

// The directory's wait shows its own text, then puts back the label as it was.
TEST_F(EtiquetteErreur, LAttenteDeLAnnuaireRemetLEtiquetteCommeElleEtait) {
  for (bool clignotait : {false, true}) {
    SCOPED_TRACE(clignotait);
    // A label of its own for each case, so the blinking case does not inherit the state left by
    // the other.
    TEtiquetteErreur e;
    if (clignotait) e.Clignoter();
    // Taken before the wait, which must give back this same value at its end.
    const int tag = e.Tag();
    QSignalSpy aide(&e, &TEtiquetteErreur::AideErreurConnexionChange);
    QSignalSpy legende(&e, &TEtiquetteErreur::LegendeErreurConnexion);
    e.CommencerAttente();
    EXPECT_TRUE(e.Clignote());
    ASSERT_EQ(aide.size(), 1);
    EXPECT_FALSE(aide.at(0).at(0).toBool());
    // No tick was run by the test, so CommencerAttente itself emits the first caption.
    ASSERT_EQ(legende.size(), 1);
    // A blinking label reads its next text; a fresh one, the directory's wait.
    EXPECT_EQ(legende.at(0).at(0).toString(), clignotait ? QStringLiteral("Vérifie ta connexion\ret ton pare-feu")
                                                         : QStringLiteral("Lecture des\radresses audio..."));
    e.FinirAttente();
    EXPECT_TRUE(aide.last().at(0).toBool());
    EXPECT_EQ(e.Clignote(), clignotait);
    EXPECT_EQ(e.Tag(), tag);
  }
}

TEST_F(EtiquetteErreur, UnClicDonneLaPageDAide) {
  QSignalSpy adresse(&etiquette_, &TEtiquetteErreur::AdresseAOuvrir);
  etiquette_.ClicAide();
  ASSERT_EQ(adresse.size(), 1);
  // The expected path starts with a slash, so those ending the site address are removed to avoid a
  // double one.
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);
  EXPECT_EQ(adresse.at(0).at(0).toString(), site + QStringLiteral("/~antenne/redirection.php?id=help"));
}

}  // namespace
