/*
 * Decides which decoder suits a stream, either from the type its server declares or from the bytes
 * themselves. FormatDuType reduces the declared type to a bare lowercase name and looks it up in
 * fixed lists. FormatDesOctets tries exact signatures first, then RessembleMp3, which follows
 * frame lengths computed by LongueurTrame from one header to the next, and asks RessembleAdts
 * last. Nothing is kept between calls, so either question may be asked first.
 */
#include "FormatFlux.h"

#include "DecodeurAac.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string TypeSimple(std::string_view type) {
  // Without a ';', find gives npos and the whole text is kept. "Audio/MPEG; charset=x" ends up as
  // "audio/mpeg".
  std::string t(type.substr(0, type.find(';')));
  t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t;
}

// The length in bytes of the MPEG audio frame whose header starts at `p`
// (four bytes), or 0 when these bytes are no frame header.
std::size_t LongueurTrame(const unsigned char* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int couche = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
  const int indiceDebit = p[2] >> 4;
  const int indiceFrequence = (p[2] >> 2) & 3;
  const int bourrage = (p[2] >> 1) & 1;
  // Must stay ahead of the table lookups: index 15 would read past a row of kDebits, and frequency
  // index 3 past kFrequences.
  if (version == 1 || couche == 0 || indiceDebit == 0 || indiceDebit == 15 || indiceFrequence == 3) return 0;
  static constexpr int kDebits[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static constexpr int kFrequences[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int rangCouche = 3 - couche;  // 0: I, 1: II, 2: III
  const int debit = kDebits[mpeg1 ? 0 : 1][rangCouche][indiceDebit] * 1000;
  const int frequence = kFrequences[indiceFrequence] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  if (rangCouche == 0) return std::size_t((12 * debit / frequence + bourrage) * 4);
  const int facteur = (rangCouche == 2 && !mpeg1) ? 72 : 144;
  // MPEG-1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 gives 417 bytes, or 418 with
  // padding.
  return std::size_t(facteur * debit / frequence + bourrage);
}

}  // namespace

TFormatFlux FormatDuType(std::string_view type) {
  const std::string t = TypeSimple(type);
  if (t == "audio/mpeg" || t == "audio/mp3" || t == "audio/mpeg3" || t == "audio/x-mpeg" || t == "audio/mpg")
    return TFormatFlux::Mp3;
  if (t == "audio/aac" || t == "audio/aacp" || t == "audio/x-aac") return TFormatFlux::Aac;
  if (t == "audio/wav" || t == "audio/x-wav" || t == "audio/wave" || t == "audio/vnd.wave") return TFormatFlux::Wav;
  if (t == "application/ogg" || t == "audio/ogg" || t == "audio/vorbis" || t == "audio/opus") return TFormatFlux::Ogg;
  if (t.rfind("text/", 0) == 0 || t.rfind("application/xhtml", 0) == 0) return TFormatFlux::Page;
  return TFormatFlux::Autre;
}

bool RessembleMp3(std::string_view debut) {
  const auto* p = reinterpret_cast<const unsigned char*>(debut.data());
  const std::size_t n = debut.size();
  if (n >= 10 && p[0] == 'I' && p[1] == 'D' && p[2] == '3' && p[3] != 0xFF && p[4] != 0xFF &&
      ((p[6] | p[7] | p[8] | p[9]) & 0x80) == 0)
    return true;
  constexpr int kTramesDeSuite = 3;
  // Each offset is tried, since a live stream can be joined in the middle of a frame. With
  // 417-byte frames from offset 0, the third header is at 834, so 838 bytes are enough.
  for (std::size_t depart = 0; depart + 4 <= n; ++depart) {
    std::size_t position = depart;
    int trouvees = 0;
    while (trouvees < kTramesDeSuite && position + 4 <= n) {
      const std::size_t longueur = LongueurTrame(p + position);
      if (longueur < 4) break;
      ++trouvees;
      position += longueur;
    }
    if (trouvees == kTramesDeSuite) return true;
  }
  return false;
}

TFormatFlux FormatDesOctets(std::string_view debut) {
  if (debut.size() >= 12 && debut.substr(0, 4) == "RIFF" && debut.substr(8, 4) == "WAVE") return TFormatFlux::Wav;
  // The explicit length 5 keeps the zero version byte, which would otherwise end the literal.
  if (debut.size() >= 5 && debut.substr(0, 5) == std::string_view("OggS\0", 5)) return TFormatFlux::Ogg;
  // ADTS headers have zero layer bits, which LongueurTrame refuses, so they do not count as MP3
  // frames here.
  if (RessembleMp3(debut)) return TFormatFlux::Mp3;
  return RessembleAdts(debut) ? TFormatFlux::Aac : TFormatFlux::Autre;
}
