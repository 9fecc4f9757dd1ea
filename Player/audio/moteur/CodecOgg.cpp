/*
 * Turns the packets of one logical Ogg stream into interleaved float frames, through libvorbis or
 * libopus behind one interface. CodecOggPour picks the class from the first packet, which the
 * caller then passes to Entete; headers go on through Entete until it answers Pret, and only then
 * does Decoder accept audio. Each class counts its headers in entetes_, which decides how the next
 * one is read. Both reorder their samples through Source.
 */
#include "CodecOgg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <opus/opus_multistream.h>
#include <vorbis/codec.h>

namespace {

// Rates a Vorbis stream may declare: from telephone speech to studio masters.
constexpr long kFrequenceMin = 4000;
constexpr long kFrequenceMax = 192000;
// Channels of the layouts Vorbis and Opus define (up to 7.1).
constexpr int kCanauxMax = 8;
// The longest Opus packet lasts 120 ms.
constexpr int kTramesOpusMax = 5760;

// Vorbis and Opus order 3, 5, 6, 7 and 8 channels front left, centre, front
// right...: the centre goes after the front pair, so that the first two are
// the front left and right (the engine keeps those).
int Source(int canal, int canaux) {
  // canal is the output position, the result the input one. With 6 channels, output 1 reads input
  // 2 (front right) and output 2 reads input 1 (the centre); 0 and 3 to 5 stay in place. Mono,
  // stereo and four channels are left as they are.
  const bool centre = canaux == 3 || canaux >= 5;
  if (!centre || canal == 0 || canal > 2) return canal;
  return canal == 1 ? 2 : 1;
}

// Borrows the bytes without copying them, so the view must outlive the packet. The other fields
// are zero, b_o_s included.
ogg_packet Paquet(std::string_view octets) {
  ogg_packet p{};
  p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(octets.data()));
  p.bytes = long(octets.size());
  return p;
}

class TCodecVorbis final : public ICodecOgg {
 public:
  TCodecVorbis() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&commentaires_);
  }
  ~TCodecVorbis() override {
    // dsp_ and bloc_ are set up only by the third header, so a stream dropped earlier has neither
    // to clear. They go before info_, which dsp_ points to.
    if (pret_) {
      vorbis_block_clear(&bloc_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&commentaires_);
    vorbis_info_clear(&info_);
  }
  TCodecVorbis(const TCodecVorbis&) = delete;
  TCodecVorbis& operator=(const TCodecVorbis&) = delete;

  TEntete Entete(std::string_view octets) override {
    if (entetes_ >= 3) return TEntete::Refus;
    ogg_packet p = Paquet(octets);
    // libvorbis takes an identification header only from a packet marked as the stream's
    // beginning.
    p.b_o_s = entetes_ == 0;
    if (vorbis_synthesis_headerin(&info_, &commentaires_, &p) != 0) return TEntete::Refus;
    ++entetes_;
    if (entetes_ == 1) {
      if (info_.channels < 1 || info_.channels > kCanauxMax || info_.rate < kFrequenceMin || info_.rate > kFrequenceMax)
        return TEntete::Refus;
    } else if (entetes_ == 2) {
      titre_ = TitreDesCommentaires(octets.substr(7));  // after "\x03vorbis"
    } else if (entetes_ == 3) {
      // The codebooks are checked as they are read: a refused setup header
      // never gets here.
      if (vorbis_synthesis_init(&dsp_, &info_) != 0) return TEntete::Refus;
      if (vorbis_block_init(&dsp_, &bloc_) != 0) {
        // pret_ is still false here, so the destructor would not clear dsp_.
        vorbis_dsp_clear(&dsp_);
        return TEntete::Refus;
      }
      pret_ = true;
      return TEntete::Pret;
    }
    return TEntete::Suite;
  }

  TEntete CommentairesVides() override {
    // The smallest comment header: no vendor, no comment, the framing bit.
    static constexpr char kVide[] = "\x03vorbis\0\0\0\0\0\0\0\0\x01";
    // Going through Entete gives libvorbis the second of the three headers it needs; the setup
    // header must still follow. sizeof counts past the zero bytes where a C string would end, less
    // the final terminator.
    return Entete(std::string_view(kVide, sizeof kVide - 1));
  }

  long Decoder(std::string_view octets, std::vector<float>& trames) override {
    if (!pret_) return -1;
    ogg_packet p = Paquet(octets);
    if (vorbis_synthesis(&bloc_, &p) != 0 || vorbis_synthesis_blockin(&dsp_, &bloc_) != 0) return -1;
    const int canaux = info_.channels;
    long total = 0;
    float** pcm = nullptr;
    // The first audio packet normally gives 0 frames, because a block needs the next one to
    // overlap it. vorbis_synthesis_read marks the n frames as used; without it pcmout would offer
    // them again and the loop would not end.
    for (int n; (n = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0;) {
      const std::size_t avant = trames.size();
      trames.resize(avant + std::size_t(n) * std::size_t(canaux));
      float* sortie = trames.data() + avant;
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < canaux; ++c) *sortie++ = pcm[Source(c, canaux)][i];
      vorbis_synthesis_read(&dsp_, n);
      total += n;
    }
    return total;
  }

  TFormatDecode Format() const override { return {int(info_.rate), info_.channels}; }
  int EntetesLus() const override { return entetes_; }

 private:
  vorbis_info info_;
  vorbis_comment commentaires_;
  vorbis_dsp_state dsp_{};
  vorbis_block bloc_{};
  bool pret_ = false;
  int entetes_ = 0;
};

class TCodecOpus final : public ICodecOgg {
 public:
  ~TCodecOpus() override {
    if (decodeur_) opus_multistream_decoder_destroy(decodeur_);
  }
  TCodecOpus() = default;
  TCodecOpus(const TCodecOpus&) = delete;
  TCodecOpus& operator=(const TCodecOpus&) = delete;

  TEntete Entete(std::string_view octets) override {
    const auto* p = reinterpret_cast<const unsigned char*>(octets.data());
    if (entetes_ == 0) {
      // OpusHead: version, channels, pre-skip, input rate, output gain
      // (Q7.8 dB) and the channel mapping family.
      if (octets.size() < 19 || octets.substr(0, 8) != "OpusHead" || (p[8] & 0xF0) != 0) return TEntete::Refus;
      canaux_ = p[9];
      // Little-endian: bytes 0x38 0x01 give 56 + 256 = 312 frames at 48 kHz.
      preSaut_ = long(p[10] | p[11] << 8);
      // The cast to a signed 16-bit value keeps negative gains: bytes 0x00 0xFF give 0xFF00, that
      // is -256, or -1 dB. OPUS_SET_GAIN takes the same unit of 1/256 dB.
      const auto gain = std::int16_t(std::uint16_t(p[16] | p[17] << 8));
      const int famille = p[18];
      // Family 0 carries no table: mono is one stream with 0 coupled, stereo one stream with 1
      // coupled, mapped 0, 1.
      int flux = 1, couples = canaux_ - 1;
      unsigned char correspondance[kCanauxMax] = {0, 1};
      if (famille == 0) {
        if (canaux_ < 1 || canaux_ > 2) return TEntete::Refus;
      } else if (famille == 1) {
        // Up to 7.1 in several streams; the library checks the table.
        if (canaux_ < 1 || canaux_ > kCanauxMax || octets.size() < 21 + std::size_t(canaux_)) return TEntete::Refus;
        flux = p[19];
        couples = p[20];
        std::memcpy(correspondance, p + 21, std::size_t(canaux_));
      } else {
        return TEntete::Refus;  // layouts of no defined order
      }
      int erreur = OPUS_OK;
      decodeur_ = opus_multistream_decoder_create(48000, canaux_, flux, couples, correspondance, &erreur);
      if (!decodeur_ || erreur != OPUS_OK) return TEntete::Refus;
      if (opus_multistream_decoder_ctl(decodeur_, OPUS_SET_GAIN(gain)) != OPUS_OK) return TEntete::Refus;
      entetes_ = 1;
      return TEntete::Suite;
    }
    if (entetes_ == 1 && octets.size() >= 8 && octets.substr(0, 8) == "OpusTags") {
      titre_ = TitreDesCommentaires(octets.substr(8));
      entetes_ = 2;
      return TEntete::Pret;
    }
    return TEntete::Refus;
  }

  TEntete CommentairesVides() override {
    // libopus is not given the comments, so moving the count on is enough; titre_ stays empty.
    if (entetes_ != 1) return TEntete::Refus;
    entetes_ = 2;
    return TEntete::Pret;
  }

  long Decoder(std::string_view octets, std::vector<float>& trames) override {
    if (entetes_ < 2) return -1;
    // Sized for the longest packet whatever this one lasts, since kTramesOpusMax is the room per
    // channel announced to libopus. The samples land here in the stream's channel order and are
    // reordered on the way to trames.
    tampon_.resize(std::size_t(kTramesOpusMax) * std::size_t(canaux_));
    const int n = opus_multistream_decode_float(decodeur_, reinterpret_cast<const unsigned char*>(octets.data()),
                                                opus_int32(octets.size()), tampon_.data(), kTramesOpusMax, 0);
    if (n < 0) return -1;
    const std::size_t avant = trames.size();
    trames.resize(avant + std::size_t(n) * std::size_t(canaux_));
    float* sortie = trames.data() + avant;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < canaux_; ++c) *sortie++ = tampon_[std::size_t(i * canaux_ + Source(c, canaux_))];
    return n;
  }

  TFormatDecode Format() const override { return {48000, canaux_}; }
  long TramesASauter() const override { return preSaut_; }
  int EntetesLus() const override { return entetes_; }

 private:
  OpusMSDecoder* decodeur_ = nullptr;
  int canaux_ = 0;
  long preSaut_ = 0;
  int entetes_ = 0;
  std::vector<float> tampon_;
};

}  // namespace

std::unique_ptr<ICodecOgg> CodecOggPour(std::string_view premierPaquet) {
  if (premierPaquet.size() >= 7 && premierPaquet.substr(0, 7) == "\x01vorbis") return std::make_unique<TCodecVorbis>();
  if (premierPaquet.size() >= 8 && premierPaquet.substr(0, 8) == "OpusHead") return std::make_unique<TCodecOpus>();
  return nullptr;
}
