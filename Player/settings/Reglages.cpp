#include "Reglages.h"

#include "IniFile.h"

bool RangerReglages(TIniFile& ini, const QString& ancienneSection) {
  TModificationIni modification(ini);
  if (modification.SectionExists(kSectionStatistiques)) modification.EraseSection(kSectionStatistiques);
  if (!ancienneSection.isEmpty() && ancienneSection.compare(kSectionGeneral, Qt::CaseInsensitive) != 0 &&
      modification.SectionExists(ancienneSection)) {
    for (const QString& cle : modification.ReadSection(ancienneSection))
      modification.WriteString(kSectionGeneral, cle, modification.ReadString(ancienneSection, cle, QString()));
    modification.EraseSection(ancienneSection);
  }
  return modification.Enregistrer();
}

ReglagesGeneraux LireReglagesGeneraux(const TIniFile& ini) {
  ReglagesGeneraux r;
  r.dureeTampon = ini.ReadInteger(kSectionGeneral, QStringLiteral("Buffer"), 5000);
  if (r.dureeTampon < 0 || r.dureeTampon > 5000) r.dureeTampon = 5000;
  r.volume = ini.ReadInteger(kSectionGeneral, QStringLiteral("Volume"), 50);
  r.options = ini.ReadBool(kSectionGeneral, QStringLiteral("Options"), false);
  r.connexionAutomatique = ini.ReadBool(kSectionGeneral, QStringLiteral("Connexion automatique"), true);
  r.enDirect = ini.ReadBool(kSectionGeneral, QStringLiteral("En direct"), false);
  r.astuceRoueVue = ini.ReadBool(kSectionGeneral, QStringLiteral("Balloon2"), false);
  r.saison = ini.ReadInteger(kSectionGeneral, QStringLiteral("Saison"), -1);
  return r;
}

int CompterLancement(TIniFile& ini) {
  TModificationIni modification(ini);
  const int n = modification.ReadInteger(kSectionGeneral, QStringLiteral("Lancements"), 0);
  modification.WriteInteger(kSectionGeneral, QStringLiteral("Lancements"), n + 1);
  return n;
}
