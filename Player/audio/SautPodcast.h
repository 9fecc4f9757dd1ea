#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "MoteurAudio.h"

// The podcast seek bar's jumps, on a thread of their own: each jump asks the
// engine to jump (a range request) and, when the stream refuses, to decode
// forward up to the position, both through the engine's calls that another
// thread can abandon. The engine bounds each call; a new jump abandons the
// one under way, and so does Annuler.
//
// Thread: built, used and destroyed by the sound unit's thread. The jumps'
// thread only calls the engine and the callbacks, which must hand their news
// to the unit's thread themselves: a posted call, never a blocking one, since
// the destructor joins this thread.
class TSautPodcast {
 public:
  static constexpr const char* kNomFil = "amp-saut";  // the jumps' thread, as the system lists it

  struct TRappels {
    // On the jumps' thread, with the number the jump was asked with.
    std::function<void(std::uint64_t numero)> Decodage;          // the stream cannot jump: it decodes forward
    std::function<void(std::uint64_t numero, bool reussi)> Fin;  // the jump ended (abandoned ones too)
  };

  // Starts the thread: std::system_error when it cannot start.
  explicit TSautPodcast(TRappels rappels);
  ~TSautPodcast();
  TSautPodcast(const TSautPodcast&) = delete;
  TSautPodcast& operator=(const TSautPodcast&) = delete;

  // Returns at once: the jump under way, if any, is abandoned, and this one
  // follows as soon as the engine has let it go.
  void Demander(std::uint64_t numero, std::uint32_t flux, std::uint64_t octets);
  // Returns at once: the jump under way, if any, and one still waiting are abandoned.
  void Annuler();

 private:
  struct TDemande {
    std::uint64_t Numero;
    std::uint32_t Flux;
    std::uint64_t Octets;
  };

  void Executer();
  void AbandonnerEnCours();  // under mutex_

  const TRappels rappels_;
  std::mutex mutex_;  // guards the members below; never held while the engine waits
  std::condition_variable reveil_;
  std::optional<TDemande> demande_;                // the next jump
  std::shared_ptr<TAnnulationOuverture> enCours_;  // the jump the engine works on
  bool arreter_ = false;
  std::thread fil_;  // last: started once everything above is built
};
