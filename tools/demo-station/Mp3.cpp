#include "Mp3.h"

#include <cstdint>

namespace station {
namespace {

constexpr int kDebits[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kFrequences[4] = {44100, 48000, 32000, 0};

// Size of the MPEG-1 Layer III frame whose header starts at p, 0 when the
// four bytes are not such a header.
size_t TailleTrame(const uint8_t* p, int& frequence, int& debit) {
  if (p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) return 0;  // sync, MPEG-1, Layer III
  debit = kDebits[p[2] >> 4];
  frequence = kFrequences[(p[2] >> 2) & 3];
  if (!debit || !frequence) return 0;
  return 144000u * debit / frequence + ((p[2] >> 1) & 1);
}

}  // namespace

bool DecouperMp3(std::string octets, TramesMp3& sortie) {
  sortie = {};
  sortie.Octets = std::move(octets);
  const auto* d = reinterpret_cast<const uint8_t*>(sortie.Octets.data());
  const size_t n = sortie.Octets.size();
  size_t i = 0;
  if (n >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
    i = 10 +
        ((size_t(d[6] & 0x7F) << 21) | (size_t(d[7] & 0x7F) << 14) | (size_t(d[8] & 0x7F) << 7) | size_t(d[9] & 0x7F));
  while (i + 4 <= n) {
    int frequence = 0, debit = 0;
    const size_t taille = TailleTrame(d + i, frequence, debit);
    if (!taille || i + taille > n) {
      ++i;
      continue;
    }
    const std::string_view trame(sortie.Octets.data() + i, taille);
    // The tag frames write their word just after the side information.
    const std::string_view debut = trame.substr(4, 40);
    const bool entete = debut.find("Xing") != std::string_view::npos || debut.find("Info") != std::string_view::npos ||
                        debut.find("VBRI") != std::string_view::npos;
    if (!entete) {
      if (!sortie.Frequence) sortie.Frequence = frequence, sortie.Debit = debit;
      sortie.Places.push_back({i, taille});
    }
    i += taille;
  }
  return !sortie.Places.empty();
}

}  // namespace station
