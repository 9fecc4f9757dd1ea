#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The sample rate and channel count of what a decoder gives.
struct TFormatDecode {
  int Frequence = 0;
  int Canaux = 0;
};

enum class TResultatDecodage {
  Trames,  // frames were appended
  Besoin,  // everything fed is decoded: more bytes are needed
  Erreur,  // a damaged frame was skipped (decoding may go on)
  Refus,   // content this decoder cannot play: the stream ends
};

// A decoder of one stream's bytes, fed as they arrive. It gives interleaved
// float frames at its own rate and channel count. Owned by the stream's thread.
class IDecodeur {
 public:
  virtual ~IDecodeur() = default;

  virtual void Nourrir(const std::uint8_t* octets, std::size_t taille) = 0;
  // Decodes what was fed, a frame at a time: appends its samples to
  // `trames` and says their format.
  virtual TResultatDecodage Decoder(std::vector<float>& trames, TFormatDecode& format) = 0;
  // The length in the decoder's frames, -1 when not known.
  virtual std::int64_t Longueur() const { return -1; }
  // Prepares a jump to `trame` (the decoder's frames): the byte of the input
  // to read from next, with `atteinte` the frame that the first one decoded
  // from there will be; -1 when the decoder cannot place it. What was fed
  // before is dropped.
  virtual std::int64_t PreparerSaut(std::int64_t /*trame*/, std::int64_t& /*atteinte*/) { return -1; }
  // A title the stream carries itself (Ogg's comments), as an ICY metadata
  // packet: true once per new title, with `paquet` set.
  virtual bool PrendreTitre(std::string& /*paquet*/) { return false; }
};
