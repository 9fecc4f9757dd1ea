#include "FicheAmpliphonie.h"

#include "IniFile.h"
#include "Reglages.h"

TFicheAmpliphonie::TFicheAmpliphonie(const QString& titreLogiciel, const QString& fichierIni, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FicheAmpliphonie"));
  setWindowTitle(titreLogiciel);
  setWindowFlag(Qt::FramelessWindowHint);
  setFixedSize(420, 190);
  TIniFile ini(fichierIni);
  CompterLancement(ini);
}

void TFicheAmpliphonie::ReveilDemande() {
  // The window is not hidden in the notification area yet: restore it and
  // bring it to the front.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  update();
  raise();
  activateWindow();
  Q_EMIT Reveille();
}
