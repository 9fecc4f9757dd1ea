#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Decodeur.h"
#include "TitreOgg.h"

// The codec of one logical Ogg stream, fed its packets in order: the header
// packets first, then audio. Vorbis by libvorbis, Opus by libopus (at
// 48 kHz). Owned by the stream's thread.
class ICodecOgg {
 public:
  enum class TEntete {
    Suite,  // more header packets come
    Pret,   // the headers are complete: audio packets follow
    Refus,  // headers this codec cannot play (the logical stream is ignored)
  };

  virtual ~ICodecOgg() = default;

  // A header packet (the identification header first).
  virtual TEntete Entete(std::string_view paquet) = 0;
  // The comment header was too large to be kept: the codec goes on as if it
  // were empty.
  virtual TEntete CommentairesVides() = 0;
  // An audio packet: appends its frames, interleaved, the front left and
  // right channels first, to `trames`; their number, or -1 for a packet
  // that cannot be decoded.
  virtual long Decoder(std::string_view paquet, std::vector<float>& trames) = 0;
  // Known once the identification header is read.
  virtual TFormatDecode Format() const = 0;
  // Frames of the stream's start to drop (Opus's pre-skip).
  virtual long TramesASauter() const { return 0; }
  // Which header packet comes next: 0 the identification, 1 the comments.
  virtual int EntetesLus() const = 0;

  // The comment header's title, once it was read.
  const TTitreOgg& Titre() const { return titre_; }

 protected:
  TTitreOgg titre_;
};

// The codec whose identification header this first packet is; nullptr when
// it is none of those the engine plays (another codec, or not a header).
std::unique_ptr<ICodecOgg> CodecOggPour(std::string_view premierPaquet);
