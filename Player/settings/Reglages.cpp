#include "Reglages.h"

#include "IniFile.h"

void RangerReglages(TIniFile& ini, const QString& ancienneSection) {
  if (ini.SectionExists(kSectionStatistiques)) ini.EraseSection(kSectionStatistiques);
  if (ancienneSection.isEmpty() || ancienneSection.compare(kSectionGeneral, Qt::CaseInsensitive) == 0) return;
  if (!ini.SectionExists(ancienneSection)) return;
  for (const QString& cle : ini.ReadSection(ancienneSection)) {
    ini.WriteString(kSectionGeneral, cle, ini.ReadString(ancienneSection, cle, QString()));
  }
  ini.EraseSection(ancienneSection);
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
  const int n = ini.ReadInteger(kSectionGeneral, QStringLiteral("Lancements"), 0);
  ini.WriteInteger(kSectionGeneral, QStringLiteral("Lancements"), n + 1);
  return n;
}
