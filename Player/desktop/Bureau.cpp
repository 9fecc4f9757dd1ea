#include "Bureau.h"

#include <QDir>
#include <QFileInfo>

#include "Astuces.h"
#include "Noms.h"
#include "Outils.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"

namespace {
QString NomProgramme() { return QString::fromUtf8(kNomProgramme); }
}  // namespace

TBureau::TBureau(TPiconeBarreTache& icone, TPreferences& preferences, QObject* parent)
    : QObject(parent), icone_(icone), preferences_(preferences) {
  setObjectName(QStringLiteral("Bureau"));
}

bool TBureau::ApplicationCachee() const { return icone_.ApplicationCachee(); }

void TBureau::Charger(bool lanceParDemarrage, const QString& version) {
  // Both icons start off: the component's own defaults would put the tray
  // icon beside the open window at every start.
  icone_.setPetiteIconeVisible(false);
  icone_.setGrandeIconeVisible(false);
  icone_.setOrdreImageListAffiche(QStringLiteral("0,1"));
  icone_.setIntervalAnimation(800);
  icone_.setAnimation(false);
  icone_.setNumIconeImageList(0);
  icone_.Charger();
  if (lanceParDemarrage) {
    icone_.setPetiteIconeVisible(true);
    icone_.CacherApplication();
  } else {
    icone_.setGrandeIconeVisible(true);
  }
  icone_.setHint(version.isEmpty() ? NomProgramme() : NomProgramme() + u' ' + version);
}

void TBureau::Reduire() {
  icone_.setGrandeIconeVisible(false);
  icone_.setApplicationCachee(true);
  icone_.setPetiteIconeVisible(true);
  AfficherAstuce(icone_, preferences_);
}

void TBureau::Ouvrir() {
  icone_.setPetiteIconeVisible(false);
  icone_.setApplicationCachee(false);
  icone_.setGrandeIconeVisible(true);
}

void TBureau::Fermer() {
  icone_.setPetiteIconeVisible(false);
  icone_.setGrandeIconeVisible(false);
}

QString TBureau::FichierEntreeDemarrage() {
  return DossierSpecial(kCSIDL_STARTUP) + NomProgramme() + QStringLiteral(".desktop");
}

bool TBureau::CreerEntreeDemarrage() {
  // The autostart folder may not exist yet on a fresh account.
  QDir().mkpath(DossierSpecial(kCSIDL_STARTUP));
  return CreerRaccourci(CheminProgramme(), DossierSpecial(kCSIDL_STARTUP) + NomProgramme(), NomProgramme(),
                        QStringLiteral("/P"));
}

bool TBureau::EntreeDemarrageValide() {
  const QString fichier = FichierEntreeDemarrage();
  if (!QFileInfo::exists(fichier)) return false;
  // An unreadable entry reads as empty texts: no valid entry.
  return LireRaccourci(fichier, 1).compare(CheminProgramme(), Qt::CaseInsensitive) == 0 &&
         LireRaccourci(fichier, 2).compare(QLatin1String("/P"), Qt::CaseInsensitive) == 0;
}

void TBureau::VerifierEntreeDemarrage(bool premierLancement) {
  if (premierLancement) CreerEntreeDemarrage();
  Q_EMIT EntreeDemarrageChange(EntreeDemarrageValide());
}
