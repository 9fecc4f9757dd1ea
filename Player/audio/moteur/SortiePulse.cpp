#include "Sortie.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace {

// About 150 ms in the server: enough to ride out scheduling hiccups on a
// loaded machine, short enough that a fade or a pause is heard at once.
constexpr unsigned kLatenceCibleMs = 150;

class SortiePulse final : public Sortie {
 public:
  explicit SortiePulse(pa_simple* connexion) : connexion_(connexion) {}
  ~SortiePulse() override { pa_simple_free(connexion_); }

  bool ecrire(const float* trames, std::size_t nombre) override {
    int erreur = 0;
    return pa_simple_write(connexion_, trames, nombre * 2 * sizeof(float), &erreur) >= 0;
  }
  const char* nom() const override { return "pulse"; }

 private:
  pa_simple* connexion_;
};

}  // namespace

std::unique_ptr<Sortie> ouvrirSortiePulse(int frequence, const std::string& nomApplication) {
  pa_sample_spec format{};
  format.format = PA_SAMPLE_FLOAT32LE;
  format.rate = static_cast<uint32_t>(frequence);
  format.channels = 2;
  pa_buffer_attr tampon{};
  tampon.maxlength = static_cast<uint32_t>(-1);
  tampon.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatenceCibleMs * 1000ull, &format));
  // Playback starts with the first block written: the engine writes nothing
  // while no stream plays, so a stream starting is heard at once.
  tampon.prebuf = static_cast<uint32_t>(pa_usec_to_bytes(10 * 1000ull, &format));
  tampon.minreq = static_cast<uint32_t>(pa_usec_to_bytes(40 * 1000ull, &format));
  tampon.fragsize = static_cast<uint32_t>(-1);
  int erreur = 0;
  pa_simple* connexion = pa_simple_new(nullptr, nomApplication.c_str(), PA_STREAM_PLAYBACK, nullptr, "Ecoute",
                                       &format, nullptr, &tampon, &erreur);
  if (!connexion) return nullptr;
  return std::make_unique<SortiePulse>(connexion);
}
