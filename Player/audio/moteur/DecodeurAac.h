#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Decodeur.h"

// The fields of an ADTS frame header that the checks and the decoder use.
struct TEnTeteAdts {
  bool Mpeg2 = false;        // the ID bit: MPEG-2 rather than MPEG-4
  int Profil = 0;            // 0 Main, 1 LC (HE-AAC says LC too), 3 LTP
  int IndiceFrequence = 0;   // into the sampling rate table, 0 to 11
  int Canaux = 0;            // the channel configuration, 1 to 7
  std::size_t Longueur = 0;  // the whole frame's bytes, header included
};

// Bytes of an ADTS header without its checksum: enough to read one.
inline constexpr std::size_t kOctetsEnTeteAdts = 7;

// Reads the header at `p` (kOctetsEnTeteAdts bytes): true when these bytes
// are one the decoder takes: the 0xFFF sync and layer 0, a profile libfaad2
// decodes (SSR is not), a rate of the table, a channel configuration of the
// table (none given by a program config element), one raw data block, and
// a length beyond the header (at most 8191 bytes, by its 13 bits).
bool LireEnTeteAdts(const std::uint8_t* p, TEnTeteAdts& entete);

// Whether two headers describe the same stream (version, profile, rate, channels).
bool MemeFluxAdts(const TEnTeteAdts& a, const TEnTeteAdts& b);

// Whether the first bytes of a body are ADTS: two headers in a row that
// agree, the second where the first one's length puts it.
bool RessembleAdts(std::string_view debut);

// AAC and HE-AAC (SBR, PS) in ADTS frames, by libfaad2, for live streams.
// libfaad2 is given only whole frames whose header was checked; a frame
// found by searching is taken once the next header, where its length puts
// it, agrees with it. Damaged data is skipped up to the next such frame (an
// Erreur for each skip); content with no frame within kOctetsSansTrame bytes
// is refused. The rate and channels are those of each decoded frame: HE-AAC
// gives twice the core's rate, and stereo from a mono core with PS. No
// jumps: podcasts are MP3. Owned by the stream's thread.
class TDecodeurAac final : public IDecodeur {
 public:
  // Bytes searched without finding a frame before the content is refused:
  // sixteen of the largest frames, three seconds of a 320 kbit/s stream.
  static constexpr std::size_t kOctetsSansTrame = 128 * 1024;

  TDecodeurAac() = default;
  ~TDecodeurAac() override;
  TDecodeurAac(const TDecodeurAac&) = delete;
  TDecodeurAac& operator=(const TDecodeurAac&) = delete;

  void Nourrir(const std::uint8_t* octets, std::size_t taille) override;
  TResultatDecodage Decoder(std::vector<float>& trames, TFormatDecode& format) override;

 private:
  // (Re)opens libfaad2 for the stream whose frame is at `trame`: false when
  // it will not take it.
  bool Ouvrir(const std::uint8_t* trame, std::size_t taille);
  void Fermer();

  void* faad_ = nullptr;              // libfaad2's decoder, open for entete_'s stream
  std::vector<std::uint8_t> tampon_;  // what was fed and not yet decoded
  std::size_t lu_ = 0;                // bytes of tampon_ already used
  TEnTeteAdts entete_;                // of the last frame given to libfaad2
  bool cale_ = false;                 // the next frame is expected where the last one ended
  bool refuse_ = false;
  std::size_t sautes_ = 0;  // bytes skipped since the last frame decoded
};
