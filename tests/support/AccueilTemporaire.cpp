#include "AccueilTemporaire.h"

#include <QDir>

#include <cstdlib>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace amp::test {
namespace {

std::string g_accueil;

int Supprimer(const char* chemin, const struct stat*, int, struct FTW*) {
  ::remove(chemin);
  return 0;
}

void Nettoyer() {
  if (!g_accueil.empty()) ::nftw(g_accueil.c_str(), Supprimer, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

void PreparerAccueil() {
  std::string modele = "/tmp/amp-test-XXXXXX";
  if (!::mkdtemp(modele.data())) std::abort();
  g_accueil = modele;
  const std::string config = g_accueil + "/.config";
  const std::string runtime = g_accueil + "/run";
  const std::string tmp = g_accueil + "/tmp";
  ::mkdir(config.c_str(), 0700);
  ::mkdir(runtime.c_str(), 0700);
  ::mkdir(tmp.c_str(), 0700);
  ::setenv("HOME", g_accueil.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // No test talks to a session bus; the accessibility bridge of the xcb
  // platform asks for one. Left unset, libdbus would fork a launcher from the
  // bus thread while other threads run, and under AddressSanitizer a child
  // forked while another thread allocates waits forever before its exec. A
  // bus that is not there fails at once and forks nothing.
  const std::string bus = "unix:path=" + runtime + "/aucun-bus";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
  // Nor the machine's system bus: a program under test that plays would
  // hold the real logind's inhibitor and hear its real sleeps.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str(), 1);
  std::atexit(Nettoyer);
}

QString DossierAccueil() { return QString::fromStdString(g_accueil); }

QString CheminConstruit(const QString& relatif) {
  return QDir(qEnvironmentVariable("AMP_BUILD_DIR")).filePath(relatif);
}

QString CheminSource(const QString& relatif) { return QDir(qEnvironmentVariable("AMP_SOURCE_DIR")).filePath(relatif); }

}  // namespace amp::test
