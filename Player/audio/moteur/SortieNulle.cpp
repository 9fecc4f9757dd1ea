#include "Sortie.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBloc = 2048;  // frames per pull, about 46 ms

// Consumes frames at the sound card's pace without a sound card, so that
// positions, the end of a stream and the spectrum behave as with real output.
class TSortieNulle final : public ISortie {
 public:
  explicit TSortieNulle(int frequence) : frequence_(frequence) {}
  ~TSortieNulle() override {
    {
      std::lock_guard verrou(mutex_);
      arreter_ = true;
    }
    cv_.notify_all();
    if (fil_.joinable()) fil_.join();
  }

  void Demarrer(SourceSon source, std::function<void()>) override {
    fil_ = std::thread([this, source = std::move(source)] { Executer(source); });
  }

  void Reveiller() override {
    {
      std::lock_guard verrou(mutex_);
      reveil_ = true;
    }
    cv_.notify_all();
  }

  const char* Nom() const override { return "nulle"; }

 private:
  void Executer(const SourceSon& source) {
    using namespace std::chrono;
    std::vector<float> bloc(kBloc * 2);
    const auto duree = duration_cast<steady_clock::duration>(duration<double>(double(kBloc) / frequence_));
    auto echeance = steady_clock::now();
    std::unique_lock verrou(mutex_);
    while (!arreter_) {
      reveil_ = false;
      verrou.unlock();
      std::fill(bloc.begin(), bloc.end(), 0.0f);
      const bool joue = source(bloc.data(), kBloc);
      verrou.lock();
      if (!joue) {  // nothing plays: sleep until a stream starts
        cv_.wait(verrou, [&] { return arreter_ || reveil_; });
        echeance = steady_clock::now();
        continue;
      }
      const auto maintenant = steady_clock::now();
      if (echeance < maintenant - milliseconds(200)) echeance = maintenant;  // no catching up after a stall
      echeance += duree;
      cv_.wait_until(verrou, echeance, [&] { return arreter_; });
    }
  }

  const int frequence_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool arreter_ = false;  // guarded by mutex_
  bool reveil_ = false;   // guarded by mutex_
  std::thread fil_;
};

}  // namespace

std::unique_ptr<ISortie> CreerSortieNulle(int frequence) { return std::make_unique<TSortieNulle>(frequence); }
