// libFuzzer target: DecoderEntites on any Windows-1252 text.
#include "Decodage.h"
#include "Texte.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  // A reference is never longer than what replaces it.
  if (DecoderEntites(texte).size() > texte.size()) std::abort();
  return 0;
}
