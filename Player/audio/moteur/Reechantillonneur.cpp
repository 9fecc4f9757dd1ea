/*
 * Each block is first folded to stereo, then handed to Traiter, which appends to the caller's
 * vector. The soxr filter exists only while the input rate differs from 44100 Hz; without it,
 * frames are copied straight through. Vider shares Traiter by passing a null pointer, which tells
 * libsoxr that the input has ended.
 */
#include "Reechantillonneur.h"

#include <algorithm>
#include <new>

#include <soxr.h>

namespace {
// Input frames of one call to the filter, so that no stream's block size
// decides how much memory one call takes.
constexpr std::size_t kTramesParTranche = 4096;
}  // namespace

TReechantillonneur::~TReechantillonneur() { soxr_delete(filtre_); }

void TReechantillonneur::Reinitialiser() {
  soxr_delete(filtre_);
  filtre_ = nullptr;
  // Zero matches no accepted rate, so the next Convertir builds a fresh filter.
  frequence_ = 0;
}

void TReechantillonneur::Convertir(const float* entree, std::size_t trames, int frequence, int canaux,
                                   std::vector<float>& sortie) {
  if (canaux <= 0 || frequence <= 0) return;
  stereo_.resize(trames * 2);
  for (std::size_t i = 0; i < trames; ++i) {
    const float* t = entree + i * std::size_t(canaux);
    stereo_[i * 2] = t[0];
    stereo_[i * 2 + 1] = canaux > 1 ? t[1] : t[0];
  }
  if (frequence != frequence_) {
    // A new rate: what the old filter holds is heard first.
    if (filtre_) Vider(sortie);
    Reinitialiser();
    if (frequence != kFrequenceSortie) {
      soxr_error_t erreur = nullptr;
      const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
      const soxr_quality_spec_t qualite = soxr_quality_spec(SOXR_HQ, 0);
      filtre_ = soxr_create(double(frequence), double(kFrequenceSortie), 2, &erreur, &io, &qualite, nullptr);
      if (!filtre_ || erreur) throw std::bad_alloc();
    }
    // Set only once the filter exists: after a throw it is still 0, and the next call tries again.
    frequence_ = frequence;
  }
  Traiter(stereo_.data(), trames, sortie);
}

void TReechantillonneur::Traiter(const float* stereo, std::size_t trames, std::vector<float>& sortie) {
  if (!filtre_) {
    sortie.insert(sortie.end(), stereo, stereo + trames * 2);
    return;
  }
  const bool fin = stereo == nullptr;
  std::size_t fait = 0;
  do {
    const std::size_t n = fin ? 0 : std::min(kTramesParTranche, trames - fait);
    // Output frames expected, plus a margin: 4096 frames at 48000 Hz give 3763 + 64 = 3827.
    // Draining has no input to measure, so it takes 4096 at a time until nothing comes out.
    const std::size_t place = std::size_t(double(n) * kFrequenceSortie / frequence_) + (fin ? kTramesParTranche : 64);
    const std::size_t avant = sortie.size();
    sortie.resize(avant + place * 2);
    std::size_t lues = 0, ecrites = 0;
    soxr_process(filtre_, fin ? nullptr : stereo + fait * 2, n, &lues, sortie.data() + avant, place, &ecrites);
    sortie.resize(avant + ecrites * 2);
    if (fin && ecrites == 0) break;
    // Frames the filter did not take are offered again on the next turn.
    fait += lues;
    // Without progress either way, the loop would never end.
    if (!fin && lues == 0 && ecrites == 0) break;
  } while (fin || fait < trames);
}

void TReechantillonneur::Vider(std::vector<float>& sortie) {
  if (filtre_) Traiter(nullptr, 0, sortie);
}
