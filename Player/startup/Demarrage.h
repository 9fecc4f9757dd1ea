#pragma once
#include "InstanceUnique.h"
#include "Preferences.h"

#include <QString>
#include <QStringList>

#include <memory>

// Values fixed at start-up and read everywhere.
struct TContexteDemarrage {
  QString TitreLogiciel;    // "Ampliphonie le Player " + two-part version
  QString DossierReglages;  // ends with "/"
  QString FichierIni;
  // Listens for the wake-up of a second copy from the single-instance test
  // on; the window attaches itself once it is built.
  std::unique_ptr<TServeurReveil> ServeurReveil;
  // The one owner of the settings, from the tidying on (main thread).
  std::unique_ptr<TPreferences> Preferences;
};

// Tells the desktop which desktop entry is this application's (its
// reverse-DNS id), where taskbars and Wayland compositors find its name and
// icon. Main thread, before the first window.
void AnnoncerEntreeBureau();

// "Ampliphonie le Player " followed by the program's two-part version.
QString TitreLogicielDe(const QString& programme);

// The program's start, up to the creation of the main window: single
// instance, working folder, settings folder and tidying, first-run
// greeting. Returns the exit code of the process: -1 means "go on and
// create the window".
int PreparerDemarrage(const QStringList& arguments, TContexteDemarrage& contexte);

// The whole program: PreparerDemarrage, then the window and its event loop.
int LancerProgramme(const QStringList& arguments);
