#pragma once
#include <string>

#include "Decodeur.h"

// Plain PCM in a WAV file (8, 16, 24 and 32-bit integers, 32 and 64-bit
// floats, little-endian): the simplest of formats, read here rather than
// through FFmpeg. The header is bounded; a layout it does not describe
// consistently is refused. A live stream's data never ends.
class TDecodeurWav final : public IDecodeur {
 public:
  explicit TDecodeurWav(bool direct) : direct_(direct) {}

  void Nourrir(const std::uint8_t* octets, std::size_t taille) override;
  TResultatDecodage Decoder(std::vector<float>& trames, TFormatDecode& format) override;
  std::int64_t Longueur() const override;
  std::int64_t PreparerSaut(std::int64_t trame, std::int64_t& atteinte) override;

 private:
  enum class TEtat { EnTete, Donnees, Fin, Refus };
  TEtat LireEnTete();

  const bool direct_;
  TEtat etat_ = TEtat::EnTete;
  std::string tampon_;         // what was fed and not yet decoded
  std::size_t lu_ = 0;         // bytes of tampon_ already used
  std::int64_t decalage_ = 0;  // the input offset of tampon_[0]
  int codage_ = 0;             // 1: integers, 3: floats
  int canaux_ = 0;
  int frequence_ = 0;
  int bits_ = 0;
  std::size_t bloc_ = 0;  // bytes per frame
  std::int64_t debutDonnees_ = 0;
  std::int64_t tailleDonnees_ = 0;
  std::int64_t resteDonnees_ = 0;
};
