// The window on a real X server, for what the offscreen platform never
// reaches: the compositor test behind the fades, real clicks that move the
// pointer with the window, minimising where no notification area exists.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"
#include "AttenteEssai.h"

#include <memory>

#include "Bureau.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Panneau.h"
#include "Preferences.h"
#include "Reglages.h"
#include "XvfbDuProgramme.h"

namespace {

const bool kSansStation = qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");

#define SAUTER_SANS_X()                                            \
  if (!RaisonSansXvfb().empty()) GTEST_SKIP() << RaisonSansXvfb(); \
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not on X11"

// A compositing manager as the X server sees one: a window of ours owning
// the selection _NET_WM_CM_S<ecran>, on a connection of its own.
class Compositeur {
 public:
  explicit Compositeur(int ecran) {
    connexion_ = xcb_connect(nullptr, nullptr);
    const xcb_setup_t* setup = xcb_get_setup(connexion_);
    xcb_screen_t* racine = xcb_setup_roots_iterator(setup).data;
    fenetre_ = xcb_generate_id(connexion_);
    xcb_create_window(connexion_, XCB_COPY_FROM_PARENT, fenetre_, racine->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray nom = "_NET_WM_CM_S" + QByteArray::number(ecran);
    xcb_intern_atom_reply_t* atome = xcb_intern_atom_reply(
        connexion_, xcb_intern_atom(connexion_, 0, static_cast<uint16_t>(nom.size()), nom.constData()), nullptr);
    xcb_set_selection_owner(connexion_, fenetre_, atome->atom, XCB_CURRENT_TIME);
    free(atome);
    xcb_flush(connexion_);
    free(xcb_get_input_focus_reply(connexion_, xcb_get_input_focus(connexion_), nullptr));  // a round trip
  }
  ~Compositeur() {
    xcb_destroy_window(connexion_, fenetre_);
    xcb_disconnect(connexion_);
  }

 private:
  xcb_connection_t* connexion_;
  xcb_window_t fenetre_;
};

class FenetreX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/Ampliphonie le Player.ini");
  }
  void TearDown() override {
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }
  TFicheAmpliphonie& Creer() {
    fenetre_.reset();
    preferences_ = std::make_unique<TPreferences>(ini_);
    fenetre_ = std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 2.0"), *preferences_);
    return *fenetre_;
  }
  TImageReactive* Image(const char* nom) const {
    return fenetre_->findChild<TImageReactive*>(QString::fromLatin1(nom));
  }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  QString ini_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

TEST_F(FenetreX11, LeFonduSuitLeCompositeurDeLEcranNomme) {
  SAUTER_SANS_X();
  const QByteArray affichage = qgetenv("DISPLAY");
  EXPECT_FALSE(TFicheAmpliphonie::AnimationPossible());
  {
    Compositeur compositeur(0);
    // The screen number is read from the display name each time: ":N" and
    // ":N.0" name screen 0, ":N.1" another screen without a compositor.
    const std::pair<QByteArray, bool> cas[] = {
        {affichage, true}, {affichage + ".0", true}, {affichage + ".1", false}, {affichage, true}};
    for (const auto& [nom, attendu] : cas) {
      qputenv("DISPLAY", nom);
      EXPECT_EQ(TFicheAmpliphonie::AnimationPossible(), attendu) << nom.constData();
    }
    qputenv("DISPLAY", affichage);

    // With the compositor the window fades in when shown.
    TFicheAmpliphonie& f = Creer();
    f.show();
    EXPECT_LT(f.windowOpacity(), 1.0);
    AMP_ATTENDRE_EGAL(f.windowOpacity(), 1.0, 5000);
  }
  EXPECT_FALSE(TFicheAmpliphonie::AnimationPossible());
}

TEST_F(FenetreX11, UnClicReelSurLaRoueSouleveLaFenetreEtLePointeur) {
  SAUTER_SANS_X();
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  TIniFile(ini_).WriteInteger(kSectionGeneral, QStringLiteral("Left"), 10);
  TIniFile(ini_).WriteInteger(kSectionGeneral, QStringLiteral("Top"), zone.bottom());
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  AMP_ATTENDRE_EGAL(f.y(), zone.bottom() - TPanneau::HauteurFermee + 1, 5000);
  TImageReactive* roue = Image("ImageRoue");
  const QPoint dansLaRoue = roue->mapToGlobal(QPoint(20, 20));
  QCursor::setPos(dansLaRoue);
  AMP_ATTENDRE_EGAL(QCursor::pos(), dansLaRoue, 5000);

  QTest::mouseClick(roue, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  AMP_ATTENDRE_VRAI(!f.Panneau().ChangementPage(), 5000);
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_EQ(f.height(), TPanneau::HauteurOuverte);
  const int leve = TPanneau::HauteurOuverte - TPanneau::HauteurFermee;
  AMP_ATTENDRE_EGAL(f.y(), zone.bottom() - TPanneau::HauteurOuverte + 1, 5000);
  // The pointer went up with the window, still over the gear.
  AMP_ATTENDRE_EGAL(QCursor::pos(), dansLaRoue - QPoint(0, leve), 5000);
  AMP_ATTENDRE_VRAI(!f.findChild<QTimer*>(QStringLiteral("HorlogeRoue"))->isActive(), 5000);
}

TEST_F(FenetreX11, LesBoutonsDeVolumeRepondentAuxClics) {
  SAUTER_SANS_X();
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_EQ(f.Volume(), 50);
  QTest::mouseClick(Image("ImageVolumePlus"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(f.Volume(), 55);
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(Image("ImageVolumeMoins"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(f.Volume(), 40);
  // A right click is no volume step.
  QTest::mouseClick(Image("ImageVolumePlus"), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(f.Volume(), 40);
}

TEST_F(FenetreX11, ReduireSansZoneDeNotificationLaisseLaFenetreDansLaBarre) {
  SAUTER_SANS_X();
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // Xvfb has no notification area: the window is minimised, never lost.
  QTest::mouseClick(Image("ImageReduire"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  AMP_ATTENDRE_VRAI(f.isMinimized(), 5000);
  EXPECT_FALSE(f.isHidden());
}

}  // namespace

namespace {

TEST_F(FenetreX11, AvecUnCompositeurReduireEtFermerFondentLaFenetreDAbord) {
  SAUTER_SANS_X();
  Compositeur compositeur(0);
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  AMP_ATTENDRE_EGAL(f.windowOpacity(), 1.0, 5000);
  auto* bureau = f.findChild<TBureau*>();
  ASSERT_NE(bureau, nullptr);
  // Minimising fades out over 250 ms, then the window goes (to the taskbar: Xvfb has no tray).
  QTest::mouseClick(Image("ImageReduire"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(bureau->ApplicationCachee());
  AMP_ATTENDRE_VRAI(f.windowOpacity() < 1.0, 5000);
  AMP_ATTENDRE_VRAI(bureau->ApplicationCachee(), 5000);
  AMP_ATTENDRE_VRAI(f.isMinimized(), 5000);
  EXPECT_EQ(f.windowOpacity(), 1.0);  // ready for the next showing
  f.Ouvrir();
  EXPECT_FALSE(bureau->ApplicationCachee());
  AMP_ATTENDRE_VRAI(!f.isMinimized() && f.isVisible(), 5000);
  // Closing fades out too, and then closes.
  f.MenuQuitterClick();
  EXPECT_TRUE(f.isVisible());
  AMP_ATTENDRE_VRAI(!f.isVisible(), 5000);
}

}  // namespace
