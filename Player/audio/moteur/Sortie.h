#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Mixes `nombre` interleaved stereo float frames at 44100 Hz into `trames`,
// which the output has zeroed; false when no stream plays, and then the
// output writes nothing and waits for Reveiller().
using SourceSon = std::function<bool(float* trames, std::size_t nombre)>;

// One sound output. It pulls frames from its source on its own thread, at
// the sound card's pace (the null output keeps that pace with the clock).
class ISortie {
 public:
  virtual ~ISortie() = default;

  // Starts pulling. `panne` runs, on the output's thread, when the output
  // fails for good (the sound server went away): the engine then replaces it.
  virtual void Demarrer(SourceSon source, std::function<void()> panne) = 0;

  // A stream started playing: the output asks its source for frames at once.
  virtual void Reveiller() = 0;

  // A gain the sound server applies to everything this output plays, so that
  // a fade is heard as it happens rather than after the frames already queued.
  // False when the output has none: the engine then scales the frames itself.
  virtual bool GainServeur() const { return false; }
  virtual void DefinirGain(float) {}

  // Drops what was queued and not yet heard, so that what the source gives
  // next is heard at once (after a jump). `pendant` runs where no frame is
  // being pulled, just before the drop.
  virtual void Vider(const std::function<void()>& pendant) { pendant(); }

  virtual const char* Nom() const = 0;
};

// The default PulseAudio server ($PULSE_SERVER or the user's); nullptr when
// none answers within `delai`, or when *abandon is set meanwhile. Without
// `lancerServeur`, a server that is not running is not started for us.
std::unique_ptr<ISortie> OuvrirSortiePulse(int frequence, const std::string& nomApplication,
                                           std::chrono::milliseconds delai, const std::atomic<bool>* abandon = nullptr,
                                           bool lancerServeur = true);
std::unique_ptr<ISortie> CreerSortieNulle(int frequence);
