/*
 * Finds the format and data chunk of a RIFF/WAVE header in bytes that may arrive in pieces of any
 * size, then converts the samples to interleaved floats. Nourrir only buffers; Decoder retries the
 * header until it is complete, then takes a bounded number of whole frames per call. The read
 * index, the buffer's input offset and the count of data bytes left move together. After
 * PreparerSaut, feeding must resume at the input offset it returns.
 */
#include "DecodeurWav.h"

#include <algorithm>
#include <cstring>

namespace {

// Chunks before the data (a file's tags and notes) are skipped up to this.
constexpr std::int64_t kEnTeteMax = 1 << 20;
constexpr std::size_t kTramesParAppel = 4096;
constexpr int kCanauxMax = 64;

std::uint32_t Mot32(const char* p) {
  const auto* o = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(o[0]) | std::uint32_t(o[1]) << 8 | std::uint32_t(o[2]) << 16 | std::uint32_t(o[3]) << 24;
}
std::uint16_t Mot16(const char* p) {
  const auto* o = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(o[0] | o[1] << 8);
}

// Relies on LireEnTete having admitted the pair of codage and bits: floats other than 32-bit are
// read as 64-bit, and the default case takes 32-bit integers.
float Echantillon(const char* p, int codage, int bits) {
  const auto* o = reinterpret_cast<const unsigned char*>(p);
  if (codage == 3) {
    if (bits == 32) {
      float f;
      const std::uint32_t mot = Mot32(p);
      std::memcpy(&f, &mot, sizeof(f));
      return f;
    }
    std::uint64_t mot = 0;
    for (int i = 7; i >= 0; --i) mot = mot << 8 | o[i];
    double d;
    std::memcpy(&d, &mot, sizeof(d));
    return float(d);
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned around 128: 0 gives -1.0 and 255 gives about 0.992.
      return (float(o[0]) - 128.0f) / 128.0f;
    case 16:
      return float(std::int16_t(Mot16(p))) / 32768.0f;
    case 24:
      // The three bytes fill the top of the word so that the shift back down carries the sign: 00
      // 00 80 becomes -8388608, hence -1.0.
      return float(std::int32_t(std::uint32_t(o[0]) << 8 | std::uint32_t(o[1]) << 16 | std::uint32_t(o[2]) << 24) >>
                   8) /
             8388608.0f;
    default:
      return float(double(std::int32_t(Mot32(p))) / 2147483648.0);
  }
}

}  // namespace

void TDecodeurWav::Nourrir(const std::uint8_t* octets, std::size_t taille) {
  // Used bytes go only once they are at least half the buffer, so an erase never moves more bytes
  // than it frees.
  if (lu_ > 0 && lu_ >= tampon_.size() / 2) {
    tampon_.erase(0, lu_);
    decalage_ += std::int64_t(lu_);
    lu_ = 0;
  }
  tampon_.append(reinterpret_cast<const char*>(octets), taille);
}

TDecodeurWav::TEtat TDecodeurWav::LireEnTete() {
  const char* p = tampon_.data();
  const std::size_t n = tampon_.size();
  if (decalage_ != 0) return TEtat::Refus;  // the header is read from the start only
  if (n < 12) return TEtat::EnTete;
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return TEtat::Refus;
  std::size_t position = 12;
  bool format = false;
  // Nothing is consumed before the data chunk, so after an incomplete header the next call walks
  // the chunks again from byte 12.
  while (position + 8 <= n) {
    const std::uint32_t taille = Mot32(p + position + 4);
    const std::size_t contenu = position + 8;
    if (std::memcmp(p + position, "data", 4) == 0) {
      if (!format) return TEtat::Refus;
      debutDonnees_ = std::int64_t(contenu);
      tailleDonnees_ = taille;
      resteDonnees_ = direct_ ? -1 : tailleDonnees_;
      lu_ = contenu;
      return TEtat::Donnees;
    }
    // Summed in 64 bits, so a declared size near 4 GiB cannot wrap past the limit.
    if (std::int64_t(contenu) + std::int64_t(taille) > kEnTeteMax) return TEtat::Refus;
    if (contenu + taille > n) return TEtat::EnTete;
    if (std::memcmp(p + position, "fmt ", 4) == 0) {
      if (taille < 16) return TEtat::Refus;
      const char* f = p + contenu;
      codage_ = Mot16(f);
      if (codage_ == 0xFFFE && taille >= 26) codage_ = Mot16(f + 24);  // extensible: the sub-format's code
      canaux_ = Mot16(f + 2);
      frequence_ = int(std::min<std::uint32_t>(Mot32(f + 4), 0x7FFFFFFF));
      bloc_ = Mot16(f + 12);
      bits_ = Mot16(f + 14);
      const bool entiers = codage_ == 1 && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
      const bool flottants = codage_ == 3 && (bits_ == 32 || bits_ == 64);
      // This makes bloc_ non-zero and equal to the bytes read per frame, which the later divisions
      // and reads need: 2 channels of 24 bits require 6.
      if ((!entiers && !flottants) || canaux_ < 1 || canaux_ > kCanauxMax ||
          bloc_ != std::size_t(canaux_) * std::size_t(bits_ / 8))
        return TEtat::Refus;
      format = true;
    }
    // Chunks are padded to an even length: 5 bytes of content are followed by one to skip.
    position = contenu + taille + (taille & 1);
  }
  return TEtat::EnTete;
}

TResultatDecodage TDecodeurWav::Decoder(std::vector<float>& trames, TFormatDecode& format) {
  if (etat_ == TEtat::EnTete) etat_ = LireEnTete();
  if (etat_ == TEtat::Refus) return TResultatDecodage::Refus;
  if (etat_ != TEtat::Donnees) return TResultatDecodage::Besoin;
  std::size_t nombre = std::min((tampon_.size() - lu_) / bloc_, kTramesParAppel);
  if (resteDonnees_ >= 0) nombre = std::min(nombre, std::size_t(resteDonnees_) / bloc_);
  if (nombre == 0) {
    // A tail shorter than a frame is dropped: 10 bytes in frames of 4 give two frames, then Fin,
    // still reported as Besoin.
    if (resteDonnees_ >= 0 && std::size_t(resteDonnees_) < bloc_) etat_ = TEtat::Fin;
    return TResultatDecodage::Besoin;
  }
  const std::size_t echantillons = nombre * std::size_t(canaux_);
  const std::size_t taille = std::size_t(bits_ / 8);
  const std::size_t avant = trames.size();
  trames.resize(avant + echantillons);
  const char* p = tampon_.data() + lu_;
  for (std::size_t i = 0; i < echantillons; ++i) trames[avant + i] = Echantillon(p + i * taille, codage_, bits_);
  lu_ += nombre * bloc_;
  if (resteDonnees_ >= 0) resteDonnees_ -= std::int64_t(nombre * bloc_);
  format = {frequence_, canaux_};
  return TResultatDecodage::Trames;
}

std::int64_t TDecodeurWav::Longueur() const {
  // The state is tested first because bloc_ may still be 0 before a valid header.
  return etat_ == TEtat::EnTete || etat_ == TEtat::Refus || direct_ ? -1 : tailleDonnees_ / std::int64_t(bloc_);
}

std::int64_t TDecodeurWav::PreparerSaut(std::int64_t trame, std::int64_t& atteinte) {
  if (etat_ != TEtat::Donnees && etat_ != TEtat::Fin) return -1;
  // Clamped to the last whole frame: with 10 data bytes in frames of 4, frame 5 lands at byte 8,
  // so atteinte is 2.
  const std::int64_t octets =
      std::min(trame * std::int64_t(bloc_), tailleDonnees_ / std::int64_t(bloc_) * std::int64_t(bloc_));
  tampon_.clear();
  lu_ = 0;
  decalage_ = debutDonnees_ + octets;
  resteDonnees_ = direct_ ? -1 : tailleDonnees_ - octets;
  etat_ = TEtat::Donnees;
  atteinte = octets / std::int64_t(bloc_);
  return decalage_;
}
