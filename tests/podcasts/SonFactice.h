#pragma once
// A sound unit seen through the podcast player's interface, for the room's
// own logic: the tests set what the channel reports and read the calls.
#include <QStringList>

#include "SonPodcast.h"

namespace amp::test {

class SonFactice : public ISonPodcast {
 public:
  std::uint32_t flux = 0;
  bool podcast = false;
  bool actif = true;
  double longueur = -1;
  double position = 0;
  bool sautRefuse = false;   // PositionnerSecondes refuses at once
  bool sautEnCours = false;  // the jump asked has not ended (the test ends it)
  QStringList appels;        // "saut(30)", "jouer(adresse)"

  std::uint32_t FluxAudio() const override { return flux; }
  bool PodcastEnCours() const override { return podcast; }
  bool SonActif() const override { return flux != 0 && actif; }
  double LongueurSecondes() const override { return longueur; }
  double PositionSecondes() const override { return position; }
  bool PositionnerSecondes(int secondes) override {
    appels << QStringLiteral("saut(%1)").arg(secondes);
    if (sautRefuse) return false;
    sautEnCours = true;
    return true;
  }
  bool SautEnCours() const override { return sautEnCours; }
  bool JouerPodcast(const QString& Adresse) override {
    appels << QStringLiteral("jouer(%1)").arg(Adresse);
    flux = 1;
    podcast = true;
    return true;
  }
};

}  // namespace amp::test
