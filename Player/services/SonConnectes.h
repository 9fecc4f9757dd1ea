#pragma once
#include <cstdint>

// What the listener count needs of the sound unit: whether the live stream
// is open (not a podcast), and whether the last connection failed (the
// connection label blinks then). TUniteSon implements it; the tests give a
// fake. Main thread.
class ISonConnectes {
 public:
  virtual ~ISonConnectes() = default;
  virtual std::uint32_t FluxAudio() const = 0;  // 0: nothing open
  virtual bool PodcastEnCours() const = 0;
  virtual bool ErreurConnexion() const = 0;
};
