#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "MoteurAudio.h"
#include "UniteSon.h"

// The attempts of one connection of the sound unit, on a thread of their
// own: the addresses are opened in turn, each through the engine's blocking
// opening, until one answers and, where its entry asks for it, announces the
// station's name (a stream of another station is freed and the next address
// tried: that stream alone, since resetting the whole engine from here would
// also free what the unit's thread has open, and a freed stream leaves
// nothing behind in the engine).
//
// Thread: built, cancelled and destroyed by the sound unit's thread. The
// attempts' thread only calls the engine and the two callbacks, which must
// hand their news to the unit's thread themselves: a posted call, never a
// blocking one, since the unit's destructor joins this thread. A stream
// that answered is kept here until the unit takes it; a cancelled one, or one
// never taken, is freed here. The destructor cancels and joins the thread.
class TTentativesConnexion {
 public:
  static constexpr const char* kNomFil = "amp-connexion";  // the attempts' thread, as the system lists it

  struct TRappels {
    std::function<void(int tentative)> AvantTentative;  // before attempt n (from 1), on the attempts' thread
    std::function<void()> Fin;  // once, the attempts' thread's last act
  };

  // Starts the thread: std::system_error when it cannot start.
  TTentativesConnexion(TListeIP liste, TRappels rappels);
  ~TTentativesConnexion();
  TTentativesConnexion(const TTentativesConnexion&) = delete;
  TTentativesConnexion& operator=(const TTentativesConnexion&) = delete;

  // Returns at once: the opening in progress is abandoned (its network wait
  // is interrupted), no further address is tried, and a stream that answered
  // is freed, now or as soon as its opening returns.
  void Annuler();
  // The thread ran its last callback: the destructor will not wait.
  bool Finie() const;
  // The stream that answered, handed over once; 0 when none did or after Annuler.
  std::uint32_t PrendreFlux();

 private:
  void TenterAdresses();
  std::uint32_t essayer(const TIP& ip);

  const TListeIP liste_;
  const TRappels rappels_;
  TAnnulationOuverture annulation_;
  mutable std::mutex mutex_;  // guards the three members below
  std::uint32_t flux_ = 0;
  bool annulee_ = false;
  bool finie_ = false;
  std::thread fil_;  // last: started once everything above is built
};
