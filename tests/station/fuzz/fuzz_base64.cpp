// libFuzzer target: DecoderBase64 on any text.
#include "Decodage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QString texte = QString::fromLatin1(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
  const QByteArray octets = DecoderBase64(texte);
  // Never more than three bytes for four characters.
  if (octets.size() > texte.size() * 3 / 4 + 1) std::abort();
  return 0;
}
