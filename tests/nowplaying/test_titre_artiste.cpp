#include <gtest/gtest.h>

#include "ApplicationQt.h"
#include <QSignalSpy>
#include <QTimer>

#include "TitreArtiste.h"

namespace {

TEST(TitreArtiste, SesHorlogesSontNommeesEtArreteesALaCreation) {
  TTitreArtiste titre;
  auto* affiche = titre.findChild<QTimer*>(QStringLiteral("HorlogeAfficheTitreArtiste"));
  auto* defilant = titre.findChild<QTimer*>(QStringLiteral("HorlogeTitreArtisteDefilant"));
  ASSERT_NE(affiche, nullptr);
  ASSERT_NE(defilant, nullptr);
  EXPECT_EQ(affiche->interval(), 500);
  EXPECT_EQ(defilant->interval(), 150);
  EXPECT_FALSE(affiche->isActive());
  EXPECT_FALSE(defilant->isActive());
  titre.Demarrer();
  EXPECT_TRUE(affiche->isActive());
}

TEST(TitreArtiste, UnNouveauTitreEstAnnonceUneFois) {
  TTitreArtiste titre;
  QSignalSpy changements(&titre, &TTitreArtiste::TitreArtisteChange);
  titre.SurTitreChange(QStringLiteral("Paranoid"), QStringLiteral("Black Sabbath"));
  titre.SurTitreChange(QStringLiteral("Paranoid"), QStringLiteral("Black Sabbath"));
  titre.SurTitreChange(QStringLiteral("Iron Man"), QStringLiteral("Black Sabbath"));
  ASSERT_EQ(changements.size(), 2);
  EXPECT_EQ(changements.at(0).at(0).toString(), QStringLiteral("Paranoid"));
  EXPECT_EQ(changements.at(0).at(1).toString(), QStringLiteral("Black Sabbath"));
  EXPECT_EQ(titre.Titre(), QStringLiteral("Iron Man"));
  EXPECT_EQ(titre.Artiste(), QStringLiteral("Black Sabbath"));
}

}  // namespace
