#include "Astuces.h"

#include <array>

#include "Noms.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"

namespace {

const std::array<const char*, 3> kAstuces = {
    "Clique sur l'icône à tout moment pour configurer l'écoute de ta radio préférée !",
    "Clique plusieurs fois sur l'engrenage du menu pour faire défiler les différentes fenêtres d'options !",
    "Amuse-toi à faire rebondir la fenêtre de %1 sur ton écran en la déplaçant rapidement "
    "avec la souris !",
};

}  // namespace

int AfficherAstuce(TPiconeBarreTache& icone, TPreferences& preferences) {
  // A tip nobody can see is not spent: the desktop needs a notification area.
  if (!icone.PetiteIconeVisible() || !icone.ZoneNotificationDisponible()) return -1;
  const int numero = preferences.AstucesMontrees();
  // A damaged count (below 0) shows nothing rather than a tip that is not there.
  if (numero < 0 || numero >= static_cast<int>(kAstuces.size())) return -1;
  preferences.setAstucesMontrees(numero + 1);
  const QString nom = QString::fromUtf8(kNomProgramme);
  QString astuce = QString::fromUtf8(kAstuces[numero]);
  astuce.replace(QLatin1String("%1"), nom);
  icone.AfficherBulle(nom, astuce, 2);
  return numero;
}
