/*
 * Works on the INI file without keeping values between calls. Changes are gathered in one
 * TModificationIni, which reads and saves under a single lock, while plain reads go through
 * TIniFile and reopen the file for each value.
 */
#include "Reglages.h"

#include "IniFile.h"

bool RangerReglages(TIniFile& ini, const QString& ancienneSection) {
  TModificationIni modification(ini);
  if (modification.SectionExists(kSectionStatistiques)) modification.EraseSection(kSectionStatistiques);
  if (!ancienneSection.isEmpty() && ancienneSection.compare(kSectionGeneral, Qt::CaseInsensitive) != 0 &&
      modification.SectionExists(ancienneSection)) {
    // Copied before the erasure, since reads through modification see the changes already made. A
    // key present in both sections takes the older section's value.
    for (const QString& cle : modification.ReadSection(ancienneSection))
      modification.WriteString(kSectionGeneral, cle, modification.ReadString(ancienneSection, cle, QString()));
    modification.EraseSection(ancienneSection);
  }
  return modification.Enregistrer();
}

TReglagesGeneraux LireReglagesGeneraux(const TIniFile& ini) {
  TReglagesGeneraux r;
  r.DureeTampon = ini.ReadInteger(kSectionGeneral, QStringLiteral("Buffer"), 5000);
  // 6000 and -1 both become 5000; 0 is kept.
  if (r.DureeTampon < 0 || r.DureeTampon > 5000) r.DureeTampon = 5000;
  r.Volume = ini.ReadInteger(kSectionGeneral, QStringLiteral("Volume"), 50);
  r.Options = ini.ReadBool(kSectionGeneral, QStringLiteral("Options"), false);
  r.ConnexionAutomatique = ini.ReadBool(kSectionGeneral, QStringLiteral("Connexion automatique"), true);
  r.EnDirect = ini.ReadBool(kSectionGeneral, QStringLiteral("En direct"), false);
  r.AstuceRoueVue = ini.ReadBool(kSectionGeneral, QStringLiteral("Balloon2"), false);
  r.Saison = ini.ReadInteger(kSectionGeneral, QStringLiteral("Saison"), -1);
  return r;
}

// The count is returned first, then the destructor of modification saves the new one.
int CompterLancement(TIniFile& ini) {
  TModificationIni modification(ini);
  return CompterLancement(modification);
}

int CompterLancement(TModificationIni& modification) {
  const int n = modification.ReadInteger(kSectionGeneral, QStringLiteral("Lancements"), 0);
  modification.WriteInteger(kSectionGeneral, QStringLiteral("Lancements"), n + 1);
  return n;
}
