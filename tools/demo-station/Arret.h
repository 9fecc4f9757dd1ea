#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// The station's stop request, and waits that end early when it comes, so
// that long answers (live streams, delays, hangs) never hold up the stop.
namespace station {

class Arret {
 public:
  void Demander() {
    {
      std::lock_guard verrou(mutex_);
      demande_ = true;
    }
    cv_.notify_all();
  }
  bool Demande() const {
    std::lock_guard verrou(mutex_);
    return demande_;
  }
  // Waits for the duration; false when the stop came first.
  template <class Rep, class Period>
  bool Attendre(std::chrono::duration<Rep, Period> duree) {
    std::unique_lock verrou(mutex_);
    return !cv_.wait_for(verrou, duree, [this] { return demande_; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool demande_ = false;  // guarded by mutex_
};

}  // namespace station
