#include "Sortie.h"

#include <chrono>
#include <thread>

namespace {

// Consumes frames at the sound card's pace without a sound card, so that
// positions, the end of a stream and the spectrum behave as with real output.
class SortieNulle final : public Sortie {
 public:
  explicit SortieNulle(int frequence) : frequence_(frequence) {}

  bool ecrire(const float*, std::size_t nombre) override {
    using namespace std::chrono;
    const auto maintenant = steady_clock::now();
    if (echeance_ < maintenant - milliseconds(200)) echeance_ = maintenant;  // after a long pause, no catching up
    echeance_ += duration_cast<steady_clock::duration>(duration<double>(double(nombre) / frequence_));
    std::this_thread::sleep_until(echeance_);
    return true;
  }
  const char* nom() const override { return "nulle"; }

 private:
  int frequence_;
  std::chrono::steady_clock::time_point echeance_{};
};

}  // namespace

std::unique_ptr<Sortie> creerSortieNulle(int frequence) { return std::make_unique<SortieNulle>(frequence); }
