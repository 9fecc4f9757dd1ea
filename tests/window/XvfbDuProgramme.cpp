// The window tests run a second time on a real X server: this program starts
// an Xvfb of its own before the tests create the application, and points
// Qt's xcb platform at it. Without Xvfb the tests run offscreen as usual and
// the X11 ones skip.
#include <cstdlib>
#include <string>

#include "ServeurX.h"
#include "XvfbDuProgramme.h"

namespace {

struct XvfbLance {
  ProcessusEnfant serveur;
  std::string raison;
  XvfbLance() {
    raison = LancerXvfb(serveur);
    if (raison.empty()) setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
};

XvfbLance& Xvfb() {
  static XvfbLance xvfb;
  return xvfb;
}

// Started while the program loads, before any test creates the application.
const bool kXvfbDemarre = (Xvfb(), true);

}  // namespace

std::string RaisonSansXvfb() { return Xvfb().raison; }
