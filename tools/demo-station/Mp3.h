#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The frames of an MPEG-1 Layer III file, so that a live stream can send
// whole frames at the pace of the audio and loop the file seamlessly.
namespace station {

struct TramesMp3 {
  std::string octets;  // the whole file
  struct Place {
    size_t debut, taille;
  };
  std::vector<Place> places;  // where the audio frames lie in octets
  int frequence = 0;          // samples per second
  int debit = 0;              // kbit/s of the first frame

  size_t nombre() const { return places.size(); }
  std::string_view trame(size_t i) const {
    return std::string_view(octets).substr(places[i].debut, places[i].taille);
  }
  double dureeTrame() const { return frequence ? 1152.0 / frequence : 0; }
};

// Splits the bytes into frames: an ID3v2 tag at the start is skipped, and so
// are Xing/Info/VBRI frames (they hold no audio). Bytes that are not a frame
// header are skipped one by one. False when no frame was found.
bool DecouperMp3(std::string octets, TramesMp3& sortie);

}  // namespace station
