// The tray icon component on a real X server: an Xvfb of the test's own and,
// where installed, a standalone notification area (trayer).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "BarreDesTaches.h"
#include "EnvironnementXvfb.h"
#include "PiconeBarreTache.h"

namespace {

const auto* const environnement =
    static_cast<EnvironnementXvfb*>(::testing::AddGlobalTestEnvironment(new EnvironnementXvfb("test_bureau_x11")));

#define SAUTER_SANS_X()                                                          \
  if (!environnement->Raison().empty()) GTEST_SKIP() << environnement->Raison(); \
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not on X11"

// Processes events until `condition` holds, for at most `ms`.
bool Attendre(const std::function<bool()>& condition, int ms = 20000) {
  const QDeadlineTimer limite(ms);
  while (!condition()) {
    if (limite.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// The component on a desktop that has, or has not, a notification area.
class TPiconeZone : public TPiconeBarreTache {
 public:
  TPiconeZone(QWidget* fenetre, bool zone) : TPiconeBarreTache(fenetre), zone_(zone) {}
  bool ZoneNotificationDisponible() const override { return zone_; }

 private:
  bool zone_;
};

TEST(BarreDesTaches, LaFenetreSansBoutonEnEstTenueALEcart) {
  SAUTER_SANS_X();
  QWidget fenetre;
  fenetre.resize(420, 190);
  TPiconeZone icone(&fenetre, true);
  icone.setGrandeIconeVisible(false);
  fenetre.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(HorsBarreDesTaches(&fenetre));

  // Shown again later: still kept off the taskbar.
  fenetre.hide();
  fenetre.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(HorsBarreDesTaches(&fenetre));

  // Given its button back while hidden, it shows with it.
  fenetre.hide();
  icone.setGrandeIconeVisible(true);
  fenetre.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HorsBarreDesTaches(&fenetre));
}

TEST(BarreDesTaches, SansZoneDeNotificationLeBoutonResteLaSeuleVoieDeRetour) {
  SAUTER_SANS_X();
  QWidget fenetre;
  fenetre.resize(420, 190);
  TPiconeZone icone(&fenetre, false);
  icone.setGrandeIconeVisible(false);
  fenetre.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HorsBarreDesTaches(&fenetre));
}

TEST(BarreDesTaches, UneFenetreOrdinaireGardeSonBouton) {
  SAUTER_SANS_X();
  QWidget fenetre;
  fenetre.resize(200, 100);
  TPiconeBarreTache icone(&fenetre);
  fenetre.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HorsBarreDesTaches(&fenetre));
}

// The icon's window sits inside the notification area (embedded, so its
// parent is no longer the root window).
bool IconeDansLaZone() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") != 0 || !w->isVisible()) continue;
    xcb_query_tree_reply_t* r =
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(w->winId())), nullptr);
    const bool dedans = r && r->parent != r->root;
    std::free(r);
    if (dedans) return true;
  }
  return false;
}

TEST(ZoneNotification, LIconeRevientQuandLaZoneRedemarre) {
  SAUTER_SANS_X();
  const std::string trayer = CheminProgramme("trayer");
  if (trayer.empty()) GTEST_SKIP() << "trayer is not installed";
  const std::vector<std::string> arguments = {"--edge",  "top", "--align",      "right", "--widthtype", "pixel",
                                              "--width", "120", "--heighttype", "pixel", "--height",    "28"};
  ProcessusEnfant zone;
  ASSERT_TRUE(zone.Lancer(trayer, arguments));
  ASSERT_TRUE(Attendre([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

  QWidget fenetre;
  TPiconeBarreTache icone(&fenetre);
  icone.Charger();
  ASSERT_TRUE(Attendre(IconeDansLaZone));

  // The area goes away, then a new one starts: the icon finds its way back.
  zone.Arreter();
  ASSERT_TRUE(Attendre([] { return !IconeDansLaZone(); }));
  ASSERT_TRUE(zone.Lancer(trayer, arguments));
  EXPECT_TRUE(Attendre(IconeDansLaZone));
  EXPECT_TRUE(icone.IconeAjoutee());

  // Put away by the program, it leaves the area.
  icone.setPetiteIconeVisible(false);
  EXPECT_TRUE(Attendre([] { return !IconeDansLaZone(); }));
}

}  // namespace
