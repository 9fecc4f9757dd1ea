// libFuzzer target: gunzip of any bytes, with a small cap so that bombs are
// met quickly.
#include "Decodage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QByteArray entree(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
  try {
    const QByteArray sortie = Gunzip(entree, 1 << 20);
    if (sortie.size() > (1 << 20)) std::abort();
  } catch (const TErreurGzip&) {
  }
  return 0;
}
