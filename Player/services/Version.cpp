#include "Version.h"

#include <array>

#include "Decodage.h"
#include "Outils.h"

bool LireVersion(TVersion& version) {
  std::array<std::int32_t*, 4> nombres = {&version.Majeur, &version.Mineur, &version.Revision, &version.Compilation};
  for (std::int32_t* nombre : nombres) *nombre = 0;
  // Every number ends with a full stop, the last one included; at most four
  // numbers are read, so a long text costs one scan.
  const QString texte = version.Texte + u'.';
  QStringView reste(texte);
  for (std::int32_t* nombre : nombres) {
    if (reste.isEmpty()) break;
    const qsizetype point = reste.indexOf(u'.');
    *nombre = LireEntier(reste.first(point), -1);
    if (*nombre < 0) return false;
    reste = reste.sliced(point + 1);
  }
  return reste.isEmpty();
}

bool EstPlusRecente(const TVersion& version, const TVersion& courante) {
  if (version.Majeur != courante.Majeur) return version.Majeur > courante.Majeur;
  if (version.Mineur != courante.Mineur) return version.Mineur > courante.Mineur;
  return version.Revision > courante.Revision;
}

TVersion VersionCourante() {
  TVersion version;
  version.Texte = VersionFichier(CheminProgramme(), 4);
  LireVersion(version);
  return version;
}
