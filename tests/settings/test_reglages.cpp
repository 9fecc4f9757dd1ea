/*
 * Checks how the general settings are read, with their defaults and limits, and how an older file
 * layout is tidied. Tests write an INI text at the fixture's path where one is needed and open it
 * with TIniFile. They then compare the values read back, or the file's raw bytes.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "FichierEssai.h"
#include "IniFile.h"
#include "Reglages.h"

#include <QDir>
#include <QFile>

namespace {

class Reglages : public FichierEssai {};

TEST_F(Reglages, DefautsDUnFichierNeuf) {
  TIniFile ini(chemin);
  const TReglagesGeneraux r = LireReglagesGeneraux(ini);
  EXPECT_EQ(r.DureeTampon, 5000);
  EXPECT_EQ(r.Volume, 50);
  EXPECT_FALSE(r.Options);
  EXPECT_TRUE(r.ConnexionAutomatique);
  EXPECT_FALSE(r.EnDirect);
  EXPECT_FALSE(r.AstuceRoueVue);
  EXPECT_EQ(r.Saison, -1);
  // The call gives the count before adding one: 0, then 1, while the file ends up holding 2.
  EXPECT_EQ(CompterLancement(ini), 0);
  EXPECT_EQ(CompterLancement(ini), 1);
  EXPECT_EQ(ini.ReadInteger("Général", "Lancements", 0), 2);
}

TEST_F(Reglages, TamponHorsBornesRemplacePar5000) {
  // Outside 0 to 5000 the value is replaced, not clamped: -1 gives 5000, not 0. Text gives 5000
  // too.
  const std::pair<const char*, int> cas[] = {{"-1", 5000}, {"9000", 5000}, {"6000", 5000}, {"0", 0},
                                              {"5000", 5000}, {"2500", 2500}, {"rien", 5000}};
  for (const auto& [texte, attendu] : cas) {
    Ecrire(QByteArray("[Général]\nBuffer=") + texte + "\n");
    EXPECT_EQ(LireReglagesGeneraux(TIniFile(chemin)).DureeTampon, attendu) << texte;
  }
}

TEST_F(Reglages, LAncienneSectionPasseDansGeneral) {
  Ecrire("[Général]\nVolume=20\nPseudo=garde\n[zoe]\nVolume=80\nEn direct=1\n[Autre]\nk=v\n");
  TIniFile ini(chemin);
  // The name matches [zoe] despite its case. Volume=80 from there wins over 20, while Pseudo,
  // absent there, stays.
  RangerReglages(ini, "Zoe");
  EXPECT_EQ(ini.ReadInteger("Général", "Volume", 0), 80);
  EXPECT_TRUE(ini.ReadBool("Général", "En direct", false));
  EXPECT_EQ(ini.ReadString("Général", "Pseudo", ""), "garde");
  EXPECT_FALSE(ini.SectionExists("zoe"));
  EXPECT_EQ(ini.ReadString("Autre", "k", ""), "v");
}

TEST_F(Reglages, StatistiquesEffaceeSeulementQuandElleADesCles) {
  Ecrire("[Statistiques]\nEcoutes=12\n[Général]\nVolume=20\n");
  TIniFile ini(chemin);
  RangerReglages(ini, "personne");
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[Général]\nVolume=20\n"));
  f.close();

  // With no key under it, the header stays and the bytes are unchanged.
  Ecrire("[Statistiques]\n[Général]\nVolume=20\n");
  RangerReglages(ini, "personne");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[Statistiques]\n[Général]\nVolume=20\n"));
}

}  // namespace
