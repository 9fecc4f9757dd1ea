#pragma once
// The window under test with its own configuration folder, and the desktop's
// browser that receives the addresses it opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <memory>

#include "ALHintBalloon.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "MyDialogs.h"
#include "Outils.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Reglages.h"
#include "UniteSon.h"

// The desktop's browser, as the program reaches it: every web address handed
// over.
class TNavigateurEssai : public QObject {
  Q_OBJECT
 public:
  QStringList Adresses;
 public Q_SLOTS:
  void Ouvrir(const QUrl& adresse) { Adresses << adresse.toString(); }
};

namespace amp::test {

inline const bool kSansStationComportement = qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");
inline const QString G = kSectionGeneral;

class Comportement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/Ampliphonie le Player.ini");
    for (const char* schema : {"http", "https", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(schema), &navigateur_, "Ouvrir");
  }
  void TearDown() override {
    for (const char* schema : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }

  TFicheAmpliphonie& Creer(const QStringList& arguments = {}) {
    fenetre_.reset();
    fenetre_.reset();
    preferences_ = std::make_unique<TPreferences>(ini_);
    fenetre_ =
        std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 2.0"), *preferences_, arguments);
    return *fenetre_;
  }
  // For the tests of the playback commands: the listener's command is the
  // only one, with no automatic connection at the first idle moment.
  void SansConnexionAutomatique() {
    TIniFile(ini_).WriteBool(kSectionGeneral, QStringLiteral("Connexion automatique"), false);
  }
  TFicheAmpliphonie& Montrer(const QStringList& arguments = {}) {
    TFicheAmpliphonie& f = Creer(arguments);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    return f;
  }
  template <class T = QWidget>
  T* C(const char* nom) const {
    auto* objet = fenetre_->findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(objet, nullptr) << nom;
    return objet;
  }
  TImageReactive* Image(const char* nom) const { return C<TImageReactive>(nom); }
  TLecture* Lecture() const { return fenetre_->findChild<TLecture*>(); }
  QTimer* Glisse() const { return C<QTimer>("HorlogeDeplacement"); }
  // The file as stored, once the preferences have written what they hold.
  TIniFile Ini() const {
    if (preferences_) preferences_->Enregistrer();
    return TIniFile(ini_);
  }
  QString Lire(const QString& cle) const { return Ini().ReadString(G, cle, QStringLiteral("<absent>")); }
  static QString Site() {
    QString site = AdresseSite();
    while (site.endsWith(u'/')) site.chop(1);
    return site;
  }

  // A drag with the left button held: the press at `depuis` (in the
  // control), then the cursor through each point of the screen in turn.
  void Tirer(QWidget* c, QPoint depuis, const QList<QPoint>& ecran, bool relacher = true) {
    QTest::mousePress(c, Qt::LeftButton, {}, depuis);
    for (QPoint p : ecran) QTest::mouseMove(c, c->mapFromGlobal(p));
    if (relacher)
      QTest::mouseRelease(c, Qt::LeftButton, {},
                          c->mapFromGlobal(ecran.isEmpty() ? c->mapToGlobal(depuis) : ecran.last()));
  }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  QString ini_;
  TNavigateurEssai navigateur_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

}  // namespace amp::test
