#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include "AccueilTemporaire.h"
#include "ApplicationQt.h"

#include "Decodage.h"
#include "Dedicaces.h"
#include "IniFile.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "Preferences.h"
#include "Reglages.h"

namespace {

const QString kCle = QStringLiteral("reglages-de-test");

TEST(MiseAJour, LaPremiereDemandeDAnnuaireArmeLaVerification) {
  TMiseAJour miseAJour(QStringLiteral("http://127.0.0.1:1"));
  const QTimer* horloge = miseAJour.findChild<QTimer*>(QStringLiteral("HorlogeMiseAJour"));
  ASSERT_EQ(horloge, &miseAJour.HorlogeMiseAJour());
  EXPECT_EQ(horloge->interval(), 10000);
  EXPECT_FALSE(horloge->isActive());
  EXPECT_EQ(miseAJour.Etat(), 0);
  miseAJour.HorlogeMiseAJourTimer();  // not armed: nothing
  EXPECT_FALSE(horloge->isActive());
  EXPECT_FALSE(miseAJour.DemandeEnCours());
  miseAJour.SurDemandeAnnuaireTerminee();
  EXPECT_TRUE(horloge->isActive());
  EXPECT_EQ(miseAJour.Etat(), 1);
  EXPECT_EQ(miseAJour.EtatCourant().Tag, 1);
  // Armed once: later attempts leave the check alone.
  miseAJour.SurDemandeAnnuaireTerminee();
  EXPECT_EQ(miseAJour.Etat(), 1);
  EXPECT_EQ(horloge->interval(), 10000);
  EXPECT_EQ(miseAJour.LienTelechargement(), QStringLiteral("http://127.0.0.1:1/~antenne/download.php?id=1"));
}

// A settings file of the test's own with the three stored values.
class DedicacesReglages : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    chemin_ =
        QDir(amp::test::DossierAccueil()).filePath(QStringLiteral("dedicaces-%1.ini").arg(QString::fromLatin1(test)));
    QFile::remove(chemin_);
    TIniFile ini(chemin_);
    ASSERT_TRUE(ini.WriteString(kSectionGeneral, QStringLiteral("Pseudo"), QStringLiteral("Zoé")));
    ASSERT_TRUE(ini.WriteString(kSectionGeneral, QStringLiteral("Mail"), QStringLiteral("zoe@radio.fr")));
    ASSERT_TRUE(ini.WriteString(kSectionGeneral, QStringLiteral("Passe"), Chiffrer(QStringLiteral("sécret€"), kCle)));
    preferences_ = std::make_unique<TPreferences>(chemin_);
  }
  void TearDown() override {
    preferences_.reset();
    QFile::remove(chemin_);
  }
  // The value stored, once the preferences have written what they hold.
  QString Lu(const char* cle) const {
    preferences_->Enregistrer();
    return TIniFile(chemin_).ReadString(kSectionGeneral, QString::fromLatin1(cle), QStringLiteral("<absent>"));
  }
  QString chemin_;
  std::unique_ptr<TPreferences> preferences_;
};

TEST_F(DedicacesReglages, LesModesRemplissentOuGardentLesChamps) {
  TDedicaces dedicaces(*preferences_, QStringLiteral("http://127.0.0.1:1"), kCle);
  QList<TAffichageDedicace> affichages;
  QList<bool> modesPasse;
  QObject::connect(&dedicaces, &TDedicaces::BoiteChange, [&](const TAffichageDedicace& a) {
    affichages.append(a);
    // The window's change handler runs while the fields are filled: nothing is stored.
    EXPECT_TRUE(dedicaces.RemplissageDedicace());
    dedicaces.DediEdit1Change(QStringLiteral("rempli"), QStringLiteral("rempli"));
  });
  QObject::connect(&dedicaces, &TDedicaces::ModePasseChange, [&](bool m) { modesPasse.append(m); });
  EXPECT_EQ(dedicaces.Mode(), TModeDedicace::Fermee);
  EXPECT_FALSE(dedicaces.ChampsActifs());

  // Closed, then mail: both fields from the settings, in blue.
  dedicaces.AppliquerModeDedicace(0);
  ASSERT_EQ(affichages.size(), 1);
  EXPECT_EQ(affichages[0].Pseudo, QStringLiteral("Zoé"));
  EXPECT_EQ(affichages[0].Second, QStringLiteral("zoe@radio.fr"));
  EXPECT_TRUE(affichages[0].Decision.TexteBleu);
  EXPECT_EQ(affichages[0].Decision.LibelleSecond, QStringLiteral("Ton mail :"));
  EXPECT_FALSE(dedicaces.RemplissageDedicace());
  EXPECT_EQ(Lu("Pseudo"), QStringLiteral("Zoé"));

  // Typing is stored at each change: the nickname and the address.
  dedicaces.DediEdit1Change(QStringLiteral("Zoé2"), QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(Lu("Pseudo"), QStringLiteral("Zoé2"));
  EXPECT_EQ(Lu("Mail"), QStringLiteral("autre@radio.fr"));

  // 'dedi:1' in mail mode: the deciphered password, masked; the nickname kept.
  dedicaces.AppliquerModeDedicace(1);
  ASSERT_EQ(affichages.size(), 2);
  EXPECT_FALSE(affichages[1].Pseudo.has_value());
  EXPECT_EQ(affichages[1].Second, QStringLiteral("sécret€"));
  EXPECT_TRUE(affichages[1].Decision.Masque);
  EXPECT_TRUE(dedicaces.ModePasse());
  // 'dedi:1' again: the fields stay as they are.
  dedicaces.AppliquerModeDedicace(1);
  ASSERT_EQ(affichages.size(), 3);
  EXPECT_FALSE(affichages[2].Pseudo.has_value());
  EXPECT_FALSE(affichages[2].Second.has_value());

  // In password mode the password is stored enciphered, the address left alone.
  dedicaces.DediEdit1Change(QStringLiteral("Zoé2"), QStringLiteral("nouveau"));
  EXPECT_NE(Lu("Passe"), QStringLiteral("nouveau"));
  EXPECT_EQ(Dechiffrer(Lu("Passe"), kCle), QStringLiteral("nouveau"));
  EXPECT_EQ(Lu("Mail"), QStringLiteral("autre@radio.fr"));

  // 'dedi:2', then 'dedi:x': closed, the fields emptied, the settings kept,
  // the masking left as it was.
  for (int n : {2, -1}) {
    dedicaces.AppliquerModeDedicace(n);
    const TAffichageDedicace& fermee = affichages.back();
    EXPECT_TRUE(fermee.Vider);
    EXPECT_EQ(fermee.Pseudo, QString());
    EXPECT_EQ(fermee.Second, QString());
    EXPECT_EQ(fermee.Decision.Titre, QStringLiteral("Dédicaces désactivées"));
    EXPECT_TRUE(dedicaces.ModePasse());
  }
  EXPECT_EQ(Lu("Pseudo"), QStringLiteral("Zoé2"));
  EXPECT_EQ(Lu("Mail"), QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(Dechiffrer(Lu("Passe"), kCle), QStringLiteral("nouveau"));

  // Opened again in mail mode: refilled from what was stored.
  dedicaces.AppliquerModeDedicace(0);
  EXPECT_EQ(affichages.back().Pseudo, QStringLiteral("Zoé2"));
  EXPECT_EQ(affichages.back().Second, QStringLiteral("autre@radio.fr"));
  EXPECT_EQ(modesPasse, (QList<bool>{false, true, true, true, true, false}));
}

TEST_F(DedicacesReglages, DesReglagesIllisiblesNeRetiennentRienSansBruit) {
  // The settings path is a folder: nothing can be read or written there.
  const QString chemin = QDir(amp::test::DossierAccueil()).filePath(QStringLiteral("reglages-dossier.ini"));
  ASSERT_TRUE(QDir().mkpath(chemin));
  TPreferences preferences(chemin);
  TDedicaces dedicaces(preferences, QStringLiteral("http://127.0.0.1:1"), kCle);
  QList<TAffichageDedicace> affichages;
  QObject::connect(&dedicaces, &TDedicaces::BoiteChange, [&](const TAffichageDedicace& a) { affichages.append(a); });
  dedicaces.AppliquerModeDedicace(1);
  ASSERT_EQ(affichages.size(), 1);
  EXPECT_EQ(affichages[0].Pseudo, QString());
  EXPECT_EQ(affichages[0].Second, QString());
  EXPECT_TRUE(dedicaces.ModePasse());
  dedicaces.DediEdit1Change(QStringLiteral("Zoé"), QStringLiteral("x"));
  EXPECT_FALSE(preferences.Enregistrer());
  EXPECT_TRUE(QFileInfo(chemin).isDir());
  EXPECT_TRUE(QDir(chemin).isEmpty());
}

TEST(Newsletter, LaValeurUnProposeLInscriptionHorsModePasse) {
  const std::pair<const char*, bool> cas[] = {
      {"1", true}, {" 1 ", true},  {"0", false},  {"2", false},
      {"", false}, {"abc", false}, {"1x", false}, {"99999999999999999999", false}};
  for (bool modePasse : {false, true}) {
    for (auto [valeur, proposee] : cas) {
      TNewsletter newsletter(QStringLiteral("http://127.0.0.1:1"));
      newsletter.DefinirModePasse(modePasse);
      QList<bool> propositions;
      QObject::connect(&newsletter, &TNewsletter::PropositionChange, [&](bool p) { propositions.append(p); });
      newsletter.AppliquerNewsletter(QString::fromLatin1(valeur));
      EXPECT_EQ(newsletter.NewsletterProposee(), proposee && !modePasse) << valeur;
      // Each line is announced, so that the page's buttons take their places anew.
      EXPECT_EQ(propositions, QList<bool>{proposee && !modePasse}) << valeur;
    }
  }
}

}  // namespace
