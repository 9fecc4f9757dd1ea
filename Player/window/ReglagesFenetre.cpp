// What the window reads from the settings file at start, the options it
// stores, and the end of construction that starts the rooms.
#include <QLabel>

#include "Annuaire.h"
#include "Bureau.h"
#include "Connectes.h"
#include "Lecture.h"
#include "Panneau.h"
#include "TitreArtiste.h"
#include "AstuceRoue.h"
#include "CaseACocher.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Outils.h"
#include "Reglages.h"
#include "UniteSon.h"

void TFicheAmpliphonie::LireReglages() {
  TIniFile ini(fichierIni_);
  const TReglagesGeneraux r = LireReglagesGeneraux(ini);
  etat_.DureeTampon = r.DureeTampon;
  const int volume = std::clamp(r.Volume, 0, 100);
  {
    // One write of the file at start (each one is flushed to the disk): the
    // launch counted and the volume as applied.
    TModificationIni modification(ini);
    etat_.Lancements = CompterLancement(modification);
    modification.WriteInteger(kSectionGeneral, QStringLiteral("Volume"), volume);
  }
  MontrerVolume(volume);
  if (r.Options) panneau_->AllerALaPage(1, 60, false, false, 0);
  c_.Option13->setChecked(r.ConnexionAutomatique);
  c_.Option15->setChecked(r.EnDirect);
  son_->DefinirTampon(!c_.Option15->isChecked(), etat_.DureeTampon);
  etat_.AstuceRoueVue = r.AstuceRoueVue;
  ChangerSaison(r.Saison);
  if (!etat_.AstuceRoueVue) CreerInfoBulleRoue();

  annuaire_->ChargerSecours();

  son_->ArreterSon();
  son_->InitialiserSon();

  etat_.EcouteAutoDemarrage = etat_.LanceParDemarrage && c_.Option13->isChecked();
  bureau_->VerifierEntreeDemarrage(etat_.Lancements == 0);
}

void TFicheAmpliphonie::Demarrer() {
  bureau_->Charger(etat_.LanceParDemarrage, VersionProgramme());
  application_->Demarrer(etat_.EcouteAutoDemarrage);
  construite_ = true;
}

void TFicheAmpliphonie::CreerInfoBulleRoue() { infoBulleRoue_ = std::make_unique<TAstuceRoue>(c_.ImageRoue); }

void TFicheAmpliphonie::EnregistrerOptions() {
  // Nothing is written before the window is fully built: the opening of
  // page 1 during construction leaves the settings as they were.
  if (!construite_) return;
  TIniFile ini(fichierIni_);
  ini.WriteBool(kSectionGeneral, QStringLiteral("Options"), PageCourante() != 0);
  ini.WriteBool(kSectionGeneral, QStringLiteral("Connexion automatique"), c_.Option13->isChecked());
  ini.WriteBool(kSectionGeneral, QStringLiteral("En direct"), c_.Option15->isChecked());
}
