#include "Spectre.h"

#include <cmath>
#include <new>

#include <kiss_fftr.h>

// A small FFT library rather than FFmpeg's: the spectrum is the only
// transform the program needs, and the default path links no libav*.
TTransformeeSpectre::TTransformeeSpectre() : fenetre_(kTaille), travail_(kTaille), resultat_(kTaille + 2) {
  plan_ = kiss_fftr_alloc(int(kTaille), 0, nullptr, nullptr);
  if (!plan_) throw std::bad_alloc();
  // Periodic Hann window: a sine on a bin centre gives exactly N/4 at that bin.
  for (std::size_t i = 0; i < kTaille; ++i)
    fenetre_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kTaille)));
}

TTransformeeSpectre::~TTransformeeSpectre() { kiss_fftr_free(plan_); }

void TTransformeeSpectre::Calculer(const float* entree, float* sortie) {
  for (std::size_t i = 0; i < kTaille; ++i) travail_[i] = entree[i] * fenetre_[i];
  static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float));
  kiss_fftr(plan_, travail_.data(), reinterpret_cast<kiss_fft_cpx*>(resultat_.data()));
  constexpr float kEchelle = 2.0f / float(kTaille);
  for (std::size_t k = 0; k < kTaille / 2; ++k) {
    const float re = resultat_[2 * k];
    const float im = resultat_[2 * k + 1];
    sortie[k] = std::sqrt(re * re + im * im) * kEchelle;
  }
}
