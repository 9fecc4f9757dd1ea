// libFuzzer target: LienValide and MemeServeur on any two texts.
#include "Decodage.h"
#include "Texte.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  const qsizetype milieu = texte.indexOf(u'\n');
  const QString a = milieu >= 0 ? texte.first(milieu) : texte;
  const QString b = milieu >= 0 ? texte.sliced(milieu + 1) : texte;
  LienValide(a);
  LienValide(AvecSchema(b));
  // The key and the comparison agree, and the comparison is symmetric.
  QString ca, cb;
  const bool cles = CleServeur(a, ca) && CleServeur(b, cb) && ca == cb;
  if (MemeServeur(a, b) != cles || MemeServeur(a, b) != MemeServeur(b, a)) std::abort();
  return 0;
}
