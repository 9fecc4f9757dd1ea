// What the window reads from the settings file at start, the options it
// stores, and the end of construction that starts the rooms.
#include <QLabel>

#include "Annuaire.h"
#include "AstuceRoue.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "Outils.h"
#include "Panneau.h"
#include "Preferences.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

void TFicheAmpliphonie::LireReglages() {
  TPreferences& p = preferences_;
  etat_.DureeTampon = p.DureeTampon();
  const int volume = p.Volume();
  // One write of the file at start: the launch counted and the volume as
  // applied.
  etat_.Lancements = p.CompterLancement();
  p.setVolume(volume);
  p.Enregistrer();
  MontrerVolume(volume);
  if (p.Options()) panneau_->AllerALaPage(1, 60, false, false, 0);
  c_.Option13->setChecked(p.ConnexionAutomatique());
  c_.Option15->setChecked(p.EnDirect());
  son_->DefinirTampon(!p.EnDirect(), etat_.DureeTampon);
  etat_.AstuceRoueVue = p.AstuceRoueVue();
  ChangerSaison(p.Saison());
  if (!etat_.AstuceRoueVue) CreerInfoBulleRoue();

  annuaire_->ChargerSecours();

  son_->ArreterSon();
  son_->InitialiserSon();

  etat_.EcouteAutoDemarrage = etat_.LanceParDemarrage && p.ConnexionAutomatique();
  bureau_->VerifierEntreeDemarrage(etat_.Lancements == 0);
}

void TFicheAmpliphonie::Demarrer() {
  // The desktop room drives the tray component, which the window owns (it
  // watches the window's own close, minimise and show).
  bureau_->Charger(*c_.PIcone, etat_.LanceParDemarrage, VersionProgramme());
  application_->Demarrer(etat_.EcouteAutoDemarrage);
  construite_ = true;
}

void TFicheAmpliphonie::CreerInfoBulleRoue() { infoBulleRoue_ = std::make_unique<TAstuceRoue>(c_.ImageRoue); }

void TFicheAmpliphonie::EnregistrerOptions() {
  // Nothing is written before the window is fully built: the opening of
  // page 1 during construction leaves the settings as they were.
  if (!construite_) return;
  // The page, and the two options the program reads at start, written out
  // together (a key still at its default too).
  preferences_.setOptions(PageCourante() != 0);
  preferences_.setConnexionAutomatique(preferences_.ConnexionAutomatique());
  preferences_.setEnDirect(preferences_.EnDirect());
}
