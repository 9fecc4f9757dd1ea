// The taskbar button on a real X server: an Xvfb of the test's own, on a
// display number it picks itself, stopped at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "BarreDesTaches.h"
#include "PiconeBarreTache.h"

namespace {

// Empty once the server and the application are up; otherwise the reason the tests give for
// skipping.
std::string raisonSaut;

// SetUp forks Xvfb, learns its display number through a pipe, then creates the QApplication. Each
// early return leaves appli_ null and raisonSaut filled, so the program still runs and its tests
// skip.
class EnvironnementXvfb : public ::testing::Environment {
 public:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      raisonSaut = "Xvfb is not installed";
      return;
    }
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) {
      raisonSaut = "no pipe";
      return;
    }
    const std::string programme = xvfb.toStdString();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // pipe2 set close-on-exec on both ends; the write end must outlive execl, since its number
      // is passed to -displayfd.
      fcntl(tube[1], F_SETFD, 0);
      const std::string fd = std::to_string(tube[1]);
      const int nul = open("/dev/null", O_WRONLY);
      if (nul >= 0) {
        dup2(nul, 1);
        dup2(nul, 2);
      }
      execl(programme.c_str(), programme.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            "800x600x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Leaves the child with the only write end, so that its death ends the read below at once.
    close(tube[1]);
    // The server writes its display number once it accepts clients.
    std::string numero;
    const QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
      pollfd p{tube[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::max<qint64>(1, limite.remainingTime()))) <= 0) break;
      char c;
      if (read(tube[0], &c, 1) != 1 || c == '\n') break;
      numero += c;
    }
    close(tube[0]);
    if (numero.empty()) {
      raisonSaut = "Xvfb did not start";
      // pid_ stays set, so TearDown still stops a child that never answered.
      return;
    }
    // A server that writes "99" and a newline gives ":99". Both variables must be set before the
    // QApplication, which reads them as it is built.
    setenv("DISPLAY", (":" + numero).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QApplication keeps references to argc and argv, so they are static to outlive this method.
    static int argc = 1;
    static char nom[] = "test_barre_taches";
    static char* argv[] = {nom, nullptr};
    appli_ = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override {
    // The application goes first, while the server it is connected to still runs.
    appli_.reset();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // 100 tries 50 ms apart give the server about 5 s to end before SIGKILL; waitpid also reaps
      // it.
      for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        usleep(50000);
      }
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
  std::unique_ptr<QApplication> appli_;
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it.
const auto* const environnement = ::testing::AddGlobalTestEnvironment(new EnvironnementXvfb);

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test's body,
// before any widget is created.
#define SAUTER_SANS_X()                                               \
  if (!raisonSaut.empty()) GTEST_SKIP() << raisonSaut;                \
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not on X11"

// The button is turned off before the first show, and the state must survive a hide and show
// without being set again.
TEST(BarreDesTaches, LaFenetreSansBoutonEnEstTenueALEcart) {
  SAUTER_SANS_X();
  QWidget fenetre;
  fenetre.resize(420, 190);
  TPiconeBarreTache icone(&fenetre);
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

// The counterpart: with the icon object attached but its visibility never set, the window keeps
// its button.
TEST(BarreDesTaches, UneFenetreOrdinaireGardeSonBouton) {
  SAUTER_SANS_X();
  QWidget fenetre;
  fenetre.resize(200, 100);
  TPiconeBarreTache icone(&fenetre);
  fenetre.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HorsBarreDesTaches(&fenetre));
}

}  // namespace
