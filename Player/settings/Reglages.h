#pragma once
#include <QString>

#include "Noms.h"

class TIniFile;
class TModificationIni;

// Section names of the settings file, as Qt texts (spelled in Noms.h).
inline const QString kSectionGeneral = QString::fromUtf8(kNomSectionGeneral);
inline const QString kSectionSecours = QString::fromUtf8(kNomSectionSecours);
inline const QString kSectionStatistiques = QString::fromUtf8(kNomSectionStatistiques);

// Start-up tidying: the retired "Statistiques" section goes, and the section
// of the older per-user layout moves into "Général" (its values win). One
// save, under the file's lock; false when the file could not be read or
// written (it is then left as it was).
bool RangerReglages(TIniFile& ini, const QString& ancienneSection);

// The listener's settings as the window reads them at creation, with their
// defaults and the range rule of "Buffer".
struct TReglagesGeneraux {
  int DureeTampon = 5000;  // "Buffer", ms, 0..5000
  int Volume = 50;         // "Volume"
  bool Options = false;    // "Options": the panel was open
  bool ConnexionAutomatique = true;  // "Connexion automatique"
  bool EnDirect = false;             // "En direct"
  bool AstuceRoueVue = false;        // "Balloon2"
  int Saison = -1;                   // "Saison"
};

TReglagesGeneraux LireReglagesGeneraux(const TIniFile& ini);

// Reads the launch counter and stores it plus one, under the file's lock (two
// copies starting together count two starts); a failed write is ignored.
// Returns the value read (0 on the very first start).
int CompterLancement(TIniFile& ini);
// The same within a modification under way (written when it ends).
int CompterLancement(TModificationIni& modification);
