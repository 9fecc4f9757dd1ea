#include "TitreArtiste.h"

#include "Horloge.h"

TTitreArtiste::TTitreArtiste(QObject* parent)
    : QObject(parent),
      horlogeAfficheTitreArtiste_(CreerHorloge(this, "HorlogeAfficheTitreArtiste", 500)),
      horlogeTitreArtisteDefilant_(CreerHorloge(this, "HorlogeTitreArtisteDefilant", 150)) {
  setObjectName(QStringLiteral("TitreArtiste"));
}

void TTitreArtiste::Demarrer() { horlogeAfficheTitreArtiste_->start(); }

void TTitreArtiste::SurTitreChange(const QString& titre, const QString& artiste) {
  if (titre == titre_ && artiste == artiste_) return;
  titre_ = titre;
  artiste_ = artiste;
  Q_EMIT TitreArtisteChange(titre_, artiste_);
}
