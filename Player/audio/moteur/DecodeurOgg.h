#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "CodecOgg.h"
#include "Decodeur.h"

// Ogg streams of Vorbis or Opus: the pages by libogg, each logical stream's
// packets to the codec its first packet names. A chained stream (a new
// beginning-of-stream page after the previous stream's pages: what Icecast
// sends when a source changes its title) starts the codec again and goes on
// without a gap; of grouped streams, the first audio stream plays and the
// others are ignored. Each logical stream's title comes as an ICY metadata
// packet (PrendreTitre). Owned by the stream's thread.
class TDecodeurOgg final : public IDecodeur {
 public:
  // Bytes of a packet still being assembled, at most: a larger comment
  // header is read as an empty one, a larger audio packet is dropped, a
  // larger setup header refuses its stream.
  static constexpr long kTaillePaquetMax = 256 * 1024;
  // Bytes fed without a frame decoded, at most: then the stream is refused.
  static constexpr std::int64_t kOctetsSansSonMax = 4 * 1024 * 1024;
  // Streams grouped in one link, at most: a beginning page past them starts
  // the next link.
  static constexpr int kFluxGroupesMax = 16;

  TDecodeurOgg();
  ~TDecodeurOgg() override;
  TDecodeurOgg(const TDecodeurOgg&) = delete;
  TDecodeurOgg& operator=(const TDecodeurOgg&) = delete;

  void Nourrir(const std::uint8_t* octets, std::size_t taille) override;
  TResultatDecodage Decoder(std::vector<float>& trames, TFormatDecode& format) override;
  bool PrendreTitre(std::string& paquet) override;

 private:
  enum class TPage { Ignoree, Lue, Erreur };
  TPage LirePage(ogg_page& page);
  // A beginning-of-stream page: its stream is played when it is audio of
  // ours; false when its headers are refused.
  bool CommencerFlux(ogg_page& page);
  void OublierFlux();
  // One packet of the stream being played: true when it gave frames.
  bool TraiterPaquet(const ogg_packet& paquet, std::vector<float>& trames, bool& erreur);
  void CommencerAudio();  // the headers are complete
  void FinirPage();

  ogg_sync_state sync_;
  ogg_stream_state flux_;
  std::unique_ptr<ICodecOgg> codec_;  // the logical stream being played, when one is
  int serie_ = 0;
  bool enTetesFaits_ = false;
  bool groupe_ = false;  // only beginning-of-stream pages since the current link's first one
  int fluxGroupes_ = 0;  // beginning pages of the current link
  // The page whose packets are being taken.
  bool pageEnCours_ = false;
  std::int64_t granulePage_ = -1;
  bool dernierePage_ = false;
  std::int64_t tramesPage_ = 0;  // decoded from the page so far (before trimming)
  // The stream's position in its own frames (its granule positions).
  std::int64_t position_ = 0;
  bool positionConnue_ = false;
  long aSauter_ = 0;  // frames of the start still to drop
  std::int64_t octetsSansSon_ = 0;
  std::string titre_;  // to be taken by PrendreTitre
  bool titreEnAttente_ = false;
  bool titreAnnonce_ = false;  // a title was announced: a stream without one clears it
};
