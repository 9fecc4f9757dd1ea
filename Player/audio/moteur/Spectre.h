#pragma once
#include <cstddef>

struct AVTXContext;

// Magnitudes of a 2048-sample real FFT: the input is a mono signal, a Hann
// window is applied, and each of the 1024 outputs is |X[k]| * 2 / N, so a
// full-scale sine centred on a bin reads 0.5.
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
  AVTXContext* contexte_ = nullptr;
  void (*transformer_)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
  float* fenetre_ = nullptr;    // Hann coefficients
  float* travail_ = nullptr;    // windowed input (aligned)
  float* resultat_ = nullptr;   // (N/2 + 1) complex values (aligned)
};
