// What the window reads from the settings file at start, the options it
// stores, the start-up entry, and the sound and station-link start.
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "Annuaire.h"
#include "AstuceRoue.h"
#include "CaseACocher.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Outils.h"
#include "Reglages.h"
#include "UniteSon.h"

namespace {
const QString kNomRaccourci = QStringLiteral("Ampliphonie le Player");

QString FichierRaccourciDemarrage() { return DossierSpecial(kCSIDL_STARTUP) + kNomRaccourci + QStringLiteral(".desktop"); }
}  // namespace

void TFicheAmpliphonie::LireReglages() {
  TIniFile ini(fichierIni_);
  const ReglagesGeneraux r = LireReglagesGeneraux(ini);
  dureeTampon_ = r.dureeTampon;
  Lancements = CompterLancement(ini);
  ChangerVolume(r.volume, true);
  if (r.options) AllerALaPage(1, 60, false, false, 0);
  Option13->setChecked(r.connexionAutomatique);
  Option15->setChecked(r.enDirect);
  TamponNormal = !Option15->isChecked();
  AstuceRoueVue = r.astuceRoueVue;
  ChangerSaison(r.saison);
  if (!AstuceRoueVue) {
    try {
      CreerInfoBulleRoue();
    } catch (...) {
    }
  }

  try {
    annuaire_->ChargerSecours();
  } catch (...) {
  }

  ArreterSon();
  InitialiserSon();

  EcouteAutoDemarrage = LanceParDemarrage && Option13->isChecked();

  if (Lancements == 0) CreerRaccourciDemarrage();
  Option12->setChecked(RaccourciDemarrageValide());
}

void TFicheAmpliphonie::CreerInfoBulleRoue() { infoBulleRoue_ = std::make_unique<TAstuceRoue>(this, ImageRoue); }

void TFicheAmpliphonie::EnregistrerOptions() {
  // Nothing is written before the window is fully built: the opening of
  // page 1 during construction leaves the settings as they were.
  if (!HorlogeAfficheTitreArtiste->isActive()) return;
  TIniFile ini(fichierIni_);
  ini.WriteBool(kSectionGeneral, QStringLiteral("Options"), PageCourante() != 0);
  ini.WriteBool(kSectionGeneral, QStringLiteral("Connexion automatique"), Option13->isChecked());
  ini.WriteBool(kSectionGeneral, QStringLiteral("En direct"), Option15->isChecked());
}

void TFicheAmpliphonie::CreerRaccourciDemarrage() {
  // The start-up folder may not exist yet on a fresh account.
  QDir().mkpath(DossierSpecial(kCSIDL_STARTUP));
  CreerRaccourci(CheminProgramme(), DossierSpecial(kCSIDL_STARTUP) + kNomRaccourci, kNomRaccourci,
                 QStringLiteral("/P"));
}

bool TFicheAmpliphonie::RaccourciDemarrageValide() {
  try {
    const QString fichier = FichierRaccourciDemarrage();
    if (!QFileInfo::exists(fichier)) return false;
    return LireRaccourci(fichier, 1).compare(CheminProgramme(), Qt::CaseInsensitive) == 0 &&
           LireRaccourci(fichier, 2).compare(QLatin1String("/P"), Qt::CaseInsensitive) == 0;
  } catch (...) {
    return false;
  }
}
