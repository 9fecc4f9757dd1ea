// libFuzzer target: the AAC decoder fed any bytes, in pieces of any size.
#include "DecodeurAac.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille < 2) return 0;
  // The first byte sets the size of the pieces fed: a byte at a time up to whole blocks.
  const std::size_t morceau = std::size_t(donnees[0]) * 64 + 1;
  ++donnees;
  --taille;
  TDecodeurAac decodeur;
  std::vector<float> trames;
  bool refus = false;
  for (std::size_t i = 0; i < taille && !refus; i += morceau) {
    decodeur.Nourrir(donnees + i, std::min(morceau, taille - i));
    // Every call consumes input or ends: more calls than bytes is a hang.
    for (std::size_t appels = 0;; ++appels) {
      if (appels > taille + 1) std::abort();
      trames.clear();
      TFormatDecode format;
      const TResultatDecodage r = decodeur.Decoder(trames, format);
      if (r == TResultatDecodage::Besoin) break;
      if (r == TResultatDecodage::Refus) {
        refus = true;
        break;
      }
      if (r != TResultatDecodage::Trames) continue;
      // A frame's samples: a whole number of frames, at most 2048 of them, of a real format.
      if (format.Canaux < 1 || format.Canaux > 8 || format.Frequence < 7350 || format.Frequence > 192000) std::abort();
      if (trames.empty() || trames.size() % std::size_t(format.Canaux) != 0 ||
          trames.size() / std::size_t(format.Canaux) > 2048)
        std::abort();
    }
  }
  // Once refused, refused for good.
  if (refus) {
    std::vector<float> encore;
    TFormatDecode format;
    if (decodeur.Decoder(encore, format) != TResultatDecodage::Refus) std::abort();
  }
  return 0;
}
