#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
// hand their news to the unit's thread themselves, by a posted call. The
// callbacks run under the attempts' lock and never after Annuler() has
// returned. The thread is never waited for: an opening may sit in the
// system's resolver, which nothing interrupts, and neither a new command nor
// the program's end may wait for it. Its state is shared with this object
// and outlives it until the thread ends. A stream that answered is kept
// until the unit takes it; a cancelled one, or one never taken, is freed by
// Annuler() or, if it answers later, by the thread.
class TTentativesConnexion {
 public:
  static constexpr const char* kNomFil = "amp-connexion";  // the attempts' thread, as the system lists it

  struct TRappels {
    std::function<void(int tentative)> AvantTentative;  // before attempt n (from 1), on the attempts' thread
    std::function<void()> Fin;  // once, the attempts' thread's last act, unless cancelled before
  };

  // Starts the thread: std::system_error when it cannot start.
  TTentativesConnexion(TListeIP liste, TRappels rappels);
  // Cancels; the thread ends by itself.
  ~TTentativesConnexion();
  TTentativesConnexion(const TTentativesConnexion&) = delete;
  TTentativesConnexion& operator=(const TTentativesConnexion&) = delete;

  // Returns at once: the opening in progress is abandoned (its network wait
  // is interrupted), no further address is tried, no callback runs any more,
  // and a stream that answered is freed, now or as soon as its opening returns.
  void Annuler();
  // The thread ran its last callback (or was cancelled and has ended).
  bool Finie() const;
  // The stream that answered, handed over once; 0 when none did or after Annuler.
  std::uint32_t PrendreFlux();

 private:
  struct TEtat;  // shared by this object and the thread
  static void TenterAdresses(const std::shared_ptr<TEtat>& etat);
  static std::uint32_t Essayer(TEtat& etat, const TIP& ip);

  std::shared_ptr<TEtat> etat_;
};
