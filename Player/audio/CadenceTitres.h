#pragma once
#include <cstdint>

// Paces the title announcements of a stream (pure logic, times in ms from
// any fixed origin). The first title after a quiet moment is announced at
// once; titles that come sooner than kIntervalleMs after the previous
// announcement wait for the end of that interval, and only the title on air
// then is announced: a burst is shown as its last title, never lost. The
// display lays its labels out every 500 ms, so a faster change could not be
// read anyway. Thread: the owner's.
class TCadenceTitres {
 public:
  static constexpr std::int64_t kIntervalleMs = 500;

  // How long a title that arrived at `maintenantMs` waits before it is
  // announced: 0 means at once.
  std::int64_t Delai(std::int64_t maintenantMs) const {
    if (!annonce_) return 0;
    const std::int64_t reste = derniere_ + kIntervalleMs - maintenantMs;
    return reste > 0 ? reste : 0;
  }
  // A title was announced at `maintenantMs`.
  void Annonce(std::int64_t maintenantMs) {
    annonce_ = true;
    derniere_ = maintenantMs;
  }

 private:
  bool annonce_ = false;
  std::int64_t derniere_ = 0;
};
