/*
 * Drives the desktop integration through a real window, with a tray component that records
 * balloons in place of showing them. Charger hands that component to the bureau; from then on
 * Reduire and Ouvrir swap the window for the tray icon and back, and Fermer takes the icon away.
 * The autostart tests need no Charger: they compare the announced signal, the getters and the
 * entry on disk. Settings and XDG_CONFIG_HOME both point into a temporary folder during a test,
 * and the previous value is put back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include "ApplicationQt.h"

#include <memory>

#include "Bureau.h"
#include "IniFile.h"
#include "ListeImages.h"
#include "Noms.h"
#include "Outils.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Reglages.h"

namespace {

// The tray component with a notification area at hand and the balloons it
// was handed kept.
class PiconeAvecZone : public TPiconeBarreTache {
 public:
  using TPiconeBarreTache::TPiconeBarreTache;
  QStringList bulles;
  // A fixed answer keeps the results independent of whether the desktop running the tests has a
  // tray.
  bool ZoneNotificationDisponible() const override { return true; }

 protected:
  // Title and text are joined with '|', so a test can match the title as a prefix; the icon kind
  // is dropped.
  void MontrerMessage(const QString& titre, const QString& texte, QSystemTrayIcon::MessageIcon) override {
    bulles << titre + u'|' + texte;
  }
};

class Bureau : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    // Set before the objects below are built, so that a path they work out from it already lies in
    // the temporary folder.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    fenetre_ = std::make_unique<QWidget>();
    icone_ = new PiconeAvecZone(fenetre_.get());
    icone_->setImageList(CreerIcones(icone_));
    preferences_ = std::make_unique<TPreferences>(config_.filePath(QStringLiteral("reglages.ini")));
    bureau_ = std::make_unique<TBureau>(*preferences_);
  }
  // Users go before what they use: the bureau was built on a reference to the preferences and may
  // have been handed the tray component, which was created on the window.
  void TearDown() override {
    bureau_.reset();
    preferences_.reset();
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  std::unique_ptr<QWidget> fenetre_;
  PiconeAvecZone* icone_ = nullptr;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TBureau> bureau_;
};

TEST_F(Bureau, UnDemarrageNormalNeMontreQueLaFenetre) {
  fenetre_->show();
  bureau_->Charger(*icone_, false, QStringLiteral("2.0.0.1"));
  EXPECT_TRUE(icone_->Chargee());
  EXPECT_FALSE(icone_->PetiteIconeVisible());
  EXPECT_FALSE(icone_->IconeAjoutee());
  EXPECT_TRUE(icone_->GrandeIconeVisible());
  EXPECT_FALSE(bureau_->ApplicationCachee());
  EXPECT_TRUE(fenetre_->isVisible());
  EXPECT_EQ(icone_->OrdreImageListAffiche(), QStringLiteral("0,1"));
  EXPECT_EQ(icone_->IntervalAnimation(), 800);
  EXPECT_FALSE(icone_->Animation());
  EXPECT_EQ(icone_->NumIconeImageList(), 0);
  EXPECT_EQ(icone_->Hint(), QStringLiteral("Ampliphonie le Player 2.0.0.1"));
}

TEST_F(Bureau, UnDemarrageParLEntreeResteDansLaZoneDeNotification) {
  fenetre_->show();
  bureau_->Charger(*icone_, true, QString());
  EXPECT_TRUE(icone_->PetiteIconeVisible());
  EXPECT_TRUE(icone_->IconeAjoutee());
  EXPECT_TRUE(bureau_->ApplicationCachee());
  EXPECT_FALSE(fenetre_->isVisible());
  EXPECT_EQ(icone_->Hint(), QString::fromUtf8(kNomProgramme));
  // Closing takes the icon out of the notification area first.
  bureau_->Fermer();
  EXPECT_FALSE(icone_->PetiteIconeVisible());
  EXPECT_FALSE(icone_->IconeAjoutee());
  EXPECT_FALSE(icone_->GrandeIconeVisible());
}

// Without Charger there is no tray icon to come back through, so hiding the window here would
// leave the user no way to reopen it.
TEST_F(Bureau, AvantDAvoirLIconeLaPieceNeTouchePasALaFenetre) {
  fenetre_->show();
  bureau_->Reduire();
  EXPECT_FALSE(bureau_->ApplicationCachee());
  EXPECT_TRUE(fenetre_->isVisible());
  EXPECT_TRUE(icone_->bulles.isEmpty());
  bureau_->Fermer();
  EXPECT_TRUE(fenetre_->isVisible());
}

TEST_F(Bureau, ReduireMontreLesTroisAstucesPuisPlusRien) {
  fenetre_->show();
  bureau_->Charger(*icone_, false, QString());
  // Four rounds for three tips: the last one must still hide the window but add no balloon.
  for (int fois = 0; fois < 4; ++fois) {
    bureau_->Reduire();
    EXPECT_TRUE(bureau_->ApplicationCachee());
    EXPECT_TRUE(icone_->PetiteIconeVisible());
    EXPECT_FALSE(icone_->GrandeIconeVisible());
    EXPECT_FALSE(fenetre_->isVisible());
    bureau_->Ouvrir();
    EXPECT_FALSE(bureau_->ApplicationCachee());
    EXPECT_FALSE(icone_->PetiteIconeVisible());
    EXPECT_TRUE(icone_->GrandeIconeVisible());
    EXPECT_TRUE(fenetre_->isVisible());
  }
  // Fatal on a mismatch, because bulles[2] is indexed below.
  ASSERT_EQ(icone_->bulles.size(), 3);
  for (const QString& bulle : icone_->bulles) EXPECT_TRUE(bulle.startsWith(QStringLiteral("Ampliphonie le Player|")));
  EXPECT_TRUE(icone_->bulles[2].contains(QStringLiteral("la fenêtre de Ampliphonie le Player sur ton écran")));
  ASSERT_TRUE(preferences_->Enregistrer());
  // Read back from the file by a separate reader, so a count held only in memory fails: a missing
  // key would give the default 0 instead of 3.
  EXPECT_EQ(TIniFile(config_.filePath(QStringLiteral("reglages.ini")))
                .ReadInteger(kSectionGeneral, QStringLiteral("Balloon"), 0),
            3);
}

TEST_F(Bureau, LEntreeDeDemarrageEstCreeeAuPremierLancementSeulement) {
  QSignalSpy annonces(bureau_.get(), &TBureau::EntreeDemarrageChange);
  bureau_->VerifierEntreeDemarrage(false);
  EXPECT_FALSE(QFileInfo::exists(TBureau::FichierEntreeDemarrage()));
  bureau_->VerifierEntreeDemarrage(true);
  // Both calls announce, even the first one, which creates nothing and reports false.
  ASSERT_EQ(annonces.size(), 2);
  EXPECT_FALSE(annonces.at(0).at(0).toBool());
  EXPECT_TRUE(annonces.at(1).at(0).toBool());
  EXPECT_EQ(QFileInfo(TBureau::FichierEntreeDemarrage()).fileName(), QStringLiteral("Ampliphonie le Player.desktop"));
  EXPECT_EQ(LireRaccourci(TBureau::FichierEntreeDemarrage(), 1), CheminProgramme());
  EXPECT_EQ(LireRaccourci(TBureau::FichierEntreeDemarrage(), 2), QStringLiteral("/P"));
  // An entry that passes anything else is not ours.
  CreerRaccourci(CheminProgramme(), TBureau::FichierEntreeDemarrage(), QStringLiteral("x"), QStringLiteral("/Q"));
  EXPECT_FALSE(TBureau::EntreeDemarrageValide());
}

// The option's outcome as it is on disk: announced at every request, so that
// a box the listener just clicked shows a failure at once.
struct CasEntree {
  const char* nom;
  bool existeAvant;
  bool demande;
  bool dossierBloque;  // the autostart folder cannot be made (a file in its way)
  // Same as demande except in the blocked row, where true is asked and false must be announced.
  bool annonce;
};

TEST_F(Bureau, LOptionEcritOuRetireLEntreeEtAnnonceCeQuiEstSurLeDisque) {
  const CasEntree cas[] = {
      {"cochee", false, true, false, true},
      {"cochee deja la", true, true, false, true},
      {"decochee", true, false, false, false},
      {"decochee sans fichier", false, false, false, false},
      {"cochee mais dossier impossible", false, true, true, false},
  };
  const QString dossier = QFileInfo(TBureau::FichierEntreeDemarrage()).path();
  for (const CasEntree& c : cas) {
    SCOPED_TRACE(c.nom);
    // The previous row may have left a folder or, when blocked, a plain file at this path; each of
    // the two calls removes one kind.
    QDir(dossier).removeRecursively();
    QFile::remove(dossier);
    if (c.existeAvant) ASSERT_TRUE(TBureau::CreerEntreeDemarrage());
    if (c.dossierBloque) {
      // An empty file bearing the folder's name stays after bouchon closes, so the folder cannot
      // be created there.
      QFile bouchon(dossier);
      ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    // Created after the row's preparation, so it counts only what the request itself emits.
    QSignalSpy annonces(bureau_.get(), &TBureau::EntreeDemarrageChange);
    bureau_->DefinirEntreeDemarrage(c.demande);
    ASSERT_EQ(annonces.size(), 1);
    EXPECT_EQ(annonces.at(0).at(0).toBool(), c.annonce);
    EXPECT_EQ(bureau_->EntreeDemarrage(), c.annonce);
    EXPECT_EQ(TBureau::EntreeDemarrageValide(), c.annonce);
  }
  QFile::remove(dossier);
}

}  // namespace
