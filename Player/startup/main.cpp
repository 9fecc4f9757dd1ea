#include "Demarrage.h"

#include <QApplication>

int main(int argc, char** argv) {
  // The player places its own window, which Wayland forbids: it runs
  // through XWayland unless the listener chose a platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  AnnoncerEntreeBureau();
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  return LancerProgramme(arguments);
}
