#pragma once
#include <memory>

#include "Decodeur.h"

struct mpg123_handle_struct;

// MPEG audio (layers I to III: the station's format and its podcasts') by
// libmpg123 in feed mode. Jumps are placed by the Xing/VBRI table of contents
// or the constant bit rate, and by the index of the frames already read.
class TDecodeurMp3 final : public IDecodeur {
 public:
  // tailleOctets: the whole file's size, for a jump and the length of a file
  // without a table of contents; -1 for a live stream.
  explicit TDecodeurMp3(std::int64_t tailleOctets);
  ~TDecodeurMp3() override;
  TDecodeurMp3(const TDecodeurMp3&) = delete;
  TDecodeurMp3& operator=(const TDecodeurMp3&) = delete;

  void Nourrir(const std::uint8_t* octets, std::size_t taille) override;
  TResultatDecodage Decoder(std::vector<float>& trames, TFormatDecode& format) override;
  std::int64_t Longueur() const override;
  std::int64_t PreparerSaut(std::int64_t trame, std::int64_t& atteinte) override;

 private:
  mpg123_handle_struct* mpg_ = nullptr;
  TFormatDecode format_;
};
