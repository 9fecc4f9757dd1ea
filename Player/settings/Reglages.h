#pragma once
#include <QString>

#include "Noms.h"

// Section names of the settings file, as Qt texts (spelled in Noms.h). The
// keys are spelled once, by the preferences (Preferences.cpp).
inline const QString kSectionGeneral = QString::fromUtf8(kNomSectionGeneral);
inline const QString kSectionSecours = QString::fromUtf8(kNomSectionSecours);
inline const QString kSectionStatistiques = QString::fromUtf8(kNomSectionStatistiques);
