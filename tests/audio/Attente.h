#pragma once
// Bounded waits of the audio tests.
#include <chrono>
#include <cstdint>
#include <thread>

namespace amp::test {

using Horloge = std::chrono::steady_clock;

// Bytes of one second of the engine's sample format (44.1 kHz, stereo float).
constexpr std::uint64_t kOctetsParSeconde = 44100 * 8;

// Polls the condition every pasMs until it holds, at most ms milliseconds.
template <typename F>
bool attendreQue(F condition, int ms, int pasMs = 20) {
  const auto limite = Horloge::now() + std::chrono::milliseconds(ms);
  while (Horloge::now() < limite) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(pasMs));
  }
  return condition();
}

}  // namespace amp::test
