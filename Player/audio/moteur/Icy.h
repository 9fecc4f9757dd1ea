#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The ICY response headers and metadata packets of a stream, as the network
// gives them, into the engine's tags. They come from any server: they are
// bounded and cleaned before they are kept. Plain functions, any thread.

// The icy-* headers' tag, at most this long (a station sends a few hundred bytes).
inline constexpr std::size_t kTailleTagIcyMax = 16 * 1024;
// The longest metadata packet: one ICY length byte announces up to 255 × 16 bytes.
inline constexpr std::size_t kTaillePaquetMetaMax = 255 * 16;

// "icy-name: X\r\nicy-genre: Y\n" into "icy-name: X\0icy-genre: Y\0\0": one
// line per header, control characters left out, empty lines dropped, lines
// that would pass the bound dropped. Empty when no line is left.
std::string ListeEnTetesIcy(std::string_view brut);

// A metadata packet ("StreamTitle='...';", padded with zeros): up to its
// first zero, control characters left out, within kTaillePaquetMetaMax.
std::string PaquetMetaIcy(std::string_view brut);

// Splits the body of an ICY response into audio and metadata: after every
// `intervalle` bytes of audio comes one length byte (× 16) and that many
// bytes of metadata. An interval of 0 is all audio. The stream's thread.
class TDecoupeurIcy {
 public:
  explicit TDecoupeurIcy(std::size_t intervalle = 0) : intervalle_(intervalle), resteAudio_(intervalle) {}

  // Appends the audio of `octets` to `audio` and calls meta(block) for each
  // metadata block completed within them, in order (empty blocks, "no
  // change", left out); false as soon as meta returns false.
  template <class FonctionMeta>
  bool Decouper(std::string_view octets, std::string& audio, FonctionMeta&& meta) {
    while (!octets.empty()) {
      if (intervalle_ == 0) {
        audio.append(octets);
        return true;
      }
      if (resteAudio_ > 0) {
        const std::size_t n = std::min(resteAudio_, octets.size());
        audio.append(octets.substr(0, n));
        octets.remove_prefix(n);
        resteAudio_ -= n;
      } else if (!dansMeta_) {
        resteMeta_ = std::size_t(static_cast<unsigned char>(octets.front())) * 16;
        octets.remove_prefix(1);
        bloc_.clear();
        dansMeta_ = true;
      } else {
        const std::size_t n = std::min(resteMeta_, octets.size());
        bloc_.append(octets.substr(0, n));
        octets.remove_prefix(n);
        resteMeta_ -= n;
      }
      if (dansMeta_ && resteMeta_ == 0) {
        dansMeta_ = false;
        resteAudio_ = intervalle_;
        if (!bloc_.empty() && !meta(std::string_view(bloc_))) return false;
      }
    }
    return true;
  }

 private:
  std::size_t intervalle_;
  std::size_t resteAudio_;
  std::size_t resteMeta_ = 0;
  bool dansMeta_ = false;
  std::string bloc_;  // at most kTaillePaquetMetaMax bytes
};
