#pragma once
// The skin's fonts as the window gives them to the application object.
#include <QFont>

#include "ApplicationAmpliphonie.h"
#include "Ressources.h"

namespace amp::test {

inline TPolicesAffichage Polices() {
  QFont police(Ressources::EnregistrerPolices().Comic);
  police.setBold(true);
  police.setPixelSize(13);
  QFont connectes = police;
  connectes.setPixelSize(12);
  return {police, connectes};
}

}  // namespace amp::test
