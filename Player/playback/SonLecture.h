#pragma once
#include <array>
#include <cstdint>

// Element 0 is the sum of elements 1..29, the levels (0..1) of 29 bands.
using TSpectre = std::array<float, 30>;

// What the playback room reads of the sound unit. The room asks for work
// through its own signals (ConnexionDemandee, PauseDemandee, ArretDemande)
// and learns the outcome through its slots; it only reads the unit's state
// here. Main thread only.
class ISonLecture {
 public:
  virtual ~ISonLecture() = default;

  // The open stream, live or podcast; 0 = nothing open.
  virtual std::uint32_t FluxAudio() const = 0;
  // The open stream is a podcast whose playback started.
  virtual bool PodcastEnCours() const = 0;
  // A connection runs its attempts (or waits for a stop's fade-out).
  virtual bool ConnexionEnCours() const = 0;
  // A stop fades the sound out: the stream is still open, and a connection
  // or a podcast asked for meanwhile waits for its end (the unit keeps it).
  virtual bool ArretEnCours() const = 0;
  // A stream is open and its channel is not stopped.
  virtual bool SonActif() const = 0;
  // The channel's volume, 0..100; 0 when nothing is open.
  virtual float VolumeCanal() const = 0;
  // The spectrum levels of the open stream; false (and Sortie[0] = 0) when
  // there are none.
  virtual bool LireSpectre(TSpectre& Sortie) = 0;
  // The open stream played sound (a sample other than 0, before the volume)
  // since the previous call; when it played nothing meanwhile (paused,
  // ended), the previous answer. False when nothing is open. What the
  // silence watchdog reads while no spectrum is drawn: no FFT.
  virtual bool SonDepuisLecture() = 0;
};
