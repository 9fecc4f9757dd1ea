#pragma once
#include <QString>

#include <cstdint>

// What the podcast player needs of the sound unit: the open stream, whether
// it is a podcast that plays, its length and position, seeking, and opening
// a podcast. TUniteSon implements it; main thread only.
class ISonPodcast {
 public:
  virtual ~ISonPodcast() = default;

  virtual std::uint32_t FluxAudio() const = 0;  // 0 = nothing open
  virtual bool PodcastEnCours() const = 0;      // the open stream is a podcast whose playback started
  // The channel plays, waits for data or is paused; false once it stopped
  // (the podcast reached its end, or failed).
  virtual bool SonActif() const = 0;
  // Length and position of the open stream in seconds; the length is
  // negative when the stream does not know it.
  virtual double LongueurSecondes() const = 0;
  virtual double PositionSecondes() const = 0;
  // Moves to `secondes` off the caller's thread and returns at once: a jump
  // (byte mode), or, where the stream cannot jump, decoding forward up to
  // it. False when refused at once (nothing open). The unit announces that
  // the jump decodes forward, and its end; a later jump or a stop abandons it.
  virtual bool PositionnerSecondes(int secondes) = 0;
  // A jump asked by PositionnerSecondes has not ended yet.
  virtual bool SautEnCours() const = 0;
  // Opens the address as a podcast and plays it, off the caller's thread:
  // true only when it resumes a paused podcast at once; an opening announces
  // its outcome later.
  virtual bool JouerPodcast(const QString& Adresse) = 0;
};
