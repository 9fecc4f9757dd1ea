#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The frames of an MPEG-1 Layer III file, so that a live stream can send
// whole frames at the pace of the audio and loop the file seamlessly.
namespace station {

struct TramesMp3 {
  std::string Octets;  // the whole file
  struct Place {
    size_t Debut, Taille;
  };
  std::vector<Place> Places;  // where the audio frames lie in Octets
  int Frequence = 0;          // samples per second
  int Debit = 0;              // kbit/s of the first frame

  size_t Nombre() const { return Places.size(); }
  std::string_view Trame(size_t i) const { return std::string_view(Octets).substr(Places[i].Debut, Places[i].Taille); }
  double DureeTrame() const { return Frequence ? 1152.0 / Frequence : 0; }
};

// Splits the bytes into frames: an ID3v2 tag at the start is skipped, and so
// are Xing/Info/VBRI frames (they hold no audio). Bytes that are not a frame
// header are skipped one by one. False when no frame was found.
bool DecouperMp3(std::string octets, TramesMp3& sortie);

}  // namespace station
