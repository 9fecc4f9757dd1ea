#pragma once
#include <cstddef>
#include <vector>

struct soxr;

// Decoded frames into the engine's format, 44100 Hz stereo float: one
// channel is doubled, the first two of more are kept, and another rate is
// converted by libsoxr. Owned by the stream's thread.
class TReechantillonneur {
 public:
  static constexpr int kFrequenceSortie = 44100;

  TReechantillonneur() = default;
  ~TReechantillonneur();
  TReechantillonneur(const TReechantillonneur&) = delete;
  TReechantillonneur& operator=(const TReechantillonneur&) = delete;

  // Appends the converted `trames` frames of `entree` (interleaved, `canaux`
  // channels at `frequence` Hz) to `sortie`. Some frames stay in the filter
  // until the next call or Vider.
  void Convertir(const float* entree, std::size_t trames, int frequence, int canaux, std::vector<float>& sortie);
  // Appends what the filter still holds (the stream ended).
  void Vider(std::vector<float>& sortie);
  // Forgets what the filter holds (a jump).
  void Reinitialiser();

 private:
  void Traiter(const float* stereo, std::size_t trames, std::vector<float>& sortie);

  soxr* filtre_ = nullptr;
  int frequence_ = 0;  // the filter's input rate
  std::vector<float> stereo_;
};
