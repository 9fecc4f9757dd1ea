#pragma once
#include <cstddef>
#include <memory>
#include <string>

// One sound output. The engine's output thread calls ecrire() with
// interleaved stereo float frames at 44100 Hz; the call blocks or sleeps so
// that frames are consumed at the sound card's pace (the null output keeps
// that pace with the clock). Only the output thread calls ecrire().
class Sortie {
 public:
  virtual ~Sortie() = default;
  // False when the output failed; the engine then falls back to the null output.
  virtual bool ecrire(const float* trames, std::size_t nombre) = 0;
  virtual const char* nom() const = 0;
};

// The default PulseAudio server ($PULSE_SERVER or the user's); nullptr when
// none answers. Asks for a short buffer so that volume changes are heard at once.
std::unique_ptr<Sortie> ouvrirSortiePulse(int frequence, const std::string& nomApplication);
std::unique_ptr<Sortie> creerSortieNulle(int frequence);
