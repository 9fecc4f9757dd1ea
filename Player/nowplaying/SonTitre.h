#pragma once
#include <cstdint>

// What the title display needs of the sound unit: whether a stream is open,
// whether it is a podcast, and whether it is paused. TUniteSon implements
// it; the tests give a fake. Main thread.
class ISonTitre {
 public:
  virtual ~ISonTitre() = default;
  virtual std::uint32_t FluxAudio() const = 0;  // 0: nothing open
  virtual bool PodcastEnCours() const = 0;
  virtual bool Muet() const = 0;
};
