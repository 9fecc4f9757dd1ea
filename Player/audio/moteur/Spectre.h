#pragma once
#include <cstddef>
#include <vector>

struct kiss_fftr_state;

// Magnitudes of a 2048-sample real FFT: the input is a mono signal, a Hann
// window is applied, and each of the 1024 outputs is |X[k]| * 2 / N, so a
// full-scale sine centred on a bin reads 0.5. Owned by one thread at a time.
class TTransformeeSpectre {
 public:
  static constexpr std::size_t kTaille = 2048;

  TTransformeeSpectre();
  ~TTransformeeSpectre();
  TTransformeeSpectre(const TTransformeeSpectre&) = delete;
  TTransformeeSpectre& operator=(const TTransformeeSpectre&) = delete;

  // entree: kTaille samples; sortie: kTaille / 2 magnitudes.
  void Calculer(const float* entree, float* sortie);

 private:
  kiss_fftr_state* plan_ = nullptr;  // kissfft's real transform of kTaille points
  std::vector<float> fenetre_;       // Hann coefficients
  std::vector<float> travail_;       // windowed input
  std::vector<float> resultat_;      // (N/2 + 1) complex values, re/im interleaved
};
