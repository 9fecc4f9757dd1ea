#include "Astuces.h"

#include <array>

#include "IniFile.h"
#include "Noms.h"
#include "PiconeBarreTache.h"
#include "Reglages.h"

namespace {

const std::array<const char*, 3> kAstuces = {
    "Clique sur l'icône à tout moment pour configurer l'écoute de ta radio préférée !",
    "Clique plusieurs fois sur l'engrenage du menu pour faire défiler les différentes fenêtres d'options !",
    "Amuse-toi à faire rebondir la fenêtre de %1 sur ton écran en la déplaçant rapidement "
    "avec la souris !",
};

}  // namespace

int AfficherAstuce(TPiconeBarreTache& icone, TIniFile& reglages) {
  // A tip nobody can see is not spent: the desktop needs a notification area.
  if (!icone.PetiteIconeVisible() || !icone.ZoneNotificationDisponible()) return -1;
  // The settings file reports failures by its results, never by throwing.
  const int numero = reglages.ReadInteger(kSectionGeneral, QStringLiteral("Balloon"), 0);
  // A damaged count (below 0) shows nothing rather than a tip that is not there.
  if (numero < 0 || numero >= static_cast<int>(kAstuces.size())) return -1;
  reglages.WriteInteger(kSectionGeneral, QStringLiteral("Balloon"), numero + 1);
  const QString nom = QString::fromUtf8(kNomProgramme);
  QString astuce = QString::fromUtf8(kAstuces[numero]);
  astuce.replace(QLatin1String("%1"), nom);
  icone.AfficherBulle(nom, astuce, 2);
  return numero;
}
