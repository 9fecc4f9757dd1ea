#include "Bureau.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Astuces.h"
#include "Noms.h"
#include "Outils.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"

namespace {
QString NomProgramme() { return QString::fromUtf8(kNomProgramme); }
}  // namespace

TBureau::TBureau(TPreferences& preferences, QObject* parent) : QObject(parent), preferences_(preferences) {
  setObjectName(QStringLiteral("Bureau"));
}

bool TBureau::ApplicationCachee() const { return icone_ && icone_->ApplicationCachee(); }

void TBureau::Charger(TPiconeBarreTache& icone, bool lanceParDemarrage, const QString& version) {
  icone_ = &icone;
  // Both icons start off: the component's own defaults would put the tray
  // icon beside the open window at every start.
  icone.setPetiteIconeVisible(false);
  icone.setGrandeIconeVisible(false);
  icone.setOrdreImageListAffiche(QStringLiteral("0,1"));
  icone.setIntervalAnimation(800);
  icone.setAnimation(false);
  icone.setNumIconeImageList(0);
  icone.Charger();
  if (lanceParDemarrage) {
    icone.setPetiteIconeVisible(true);
    icone.CacherApplication();
  } else {
    icone.setGrandeIconeVisible(true);
  }
  icone.setHint(version.isEmpty() ? NomProgramme() : NomProgramme() + u' ' + version);
}

void TBureau::Reduire() {
  if (!icone_) return;
  icone_->setGrandeIconeVisible(false);
  icone_->setApplicationCachee(true);
  icone_->setPetiteIconeVisible(true);
  AfficherAstuce(*icone_, preferences_);
}

void TBureau::Ouvrir() {
  if (!icone_) return;
  icone_->setPetiteIconeVisible(false);
  icone_->setApplicationCachee(false);
  icone_->setGrandeIconeVisible(true);
}

void TBureau::Fermer() {
  if (!icone_) return;
  icone_->setPetiteIconeVisible(false);
  icone_->setGrandeIconeVisible(false);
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
  AnnoncerEntreeDemarrage();
}

void TBureau::DefinirEntreeDemarrage(bool active) {
  // Failures are not reported otherwise: the announcement tells what is on
  // disk (a missing file to remove is no failure).
  if (active)
    CreerEntreeDemarrage();
  else
    QFile::remove(FichierEntreeDemarrage());
  AnnoncerEntreeDemarrage();
}

void TBureau::AnnoncerEntreeDemarrage() {
  // Announced even when unchanged: the box the listener just clicked shows
  // the click until it hears the outcome.
  entreeDemarrage_ = EntreeDemarrageValide();
  Q_EMIT EntreeDemarrageChange(entreeDemarrage_);
}
