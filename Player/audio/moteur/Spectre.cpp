#include "Spectre.h"

#include <cmath>
#include <new>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

TTransformeeSpectre::TTransformeeSpectre() {
  float echelle = 1.0f;
  av_tx_fn fonction = nullptr;
  if (av_tx_init(&contexte_, &fonction, AV_TX_FLOAT_RDFT, 0, kTaille, &echelle, 0) < 0) throw std::bad_alloc();
  transformer_ = fonction;
  fenetre_ = static_cast<float*>(av_malloc(kTaille * sizeof(float)));
  travail_ = static_cast<float*>(av_malloc(kTaille * sizeof(float)));
  resultat_ = static_cast<float*>(av_malloc((kTaille + 2) * sizeof(float)));
  if (!fenetre_ || !travail_ || !resultat_) {
    av_free(fenetre_);
    av_free(travail_);
    av_free(resultat_);
    av_tx_uninit(&contexte_);
    throw std::bad_alloc();
  }
  // Periodic Hann window: a sine on a bin centre gives exactly N/4 at that bin.
  for (std::size_t i = 0; i < kTaille; ++i)
    fenetre_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kTaille)));
}

TTransformeeSpectre::~TTransformeeSpectre() {
  av_free(fenetre_);
  av_free(travail_);
  av_free(resultat_);
  av_tx_uninit(&contexte_);
}

void TTransformeeSpectre::Calculer(const float* entree, float* sortie) {
  for (std::size_t i = 0; i < kTaille; ++i) travail_[i] = entree[i] * fenetre_[i];
  transformer_(contexte_, resultat_, travail_, sizeof(AVComplexFloat));
  constexpr float kEchelle = 2.0f / float(kTaille);
  for (std::size_t k = 0; k < kTaille / 2; ++k) {
    const float re = resultat_[2 * k];
    const float im = resultat_[2 * k + 1];
    sortie[k] = std::sqrt(re * re + im * im) * kEchelle;
  }
}
