#include "Sortie.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstring>

namespace {

// About 150 ms queued in the server: enough to ride out scheduling hiccups on
// a loaded machine. Volume changes do not wait behind it (the server applies
// the gain as it plays); a pause does, which is not heard as a delay.
constexpr unsigned kLatenceCibleMs = 150;
// The server asks for more once this much has played: the fewer wake-ups,
// the less CPU a long listening session costs.
constexpr unsigned kDemandeMinimaleMs = 50;
constexpr std::size_t kOctetsParTrame = 2 * sizeof(float);
// How often a wait for the server looks at its deadline and at the caller's
// request to give up.
constexpr pa_usec_t kPasAttenteUs = 100'000;

using Horloge = std::chrono::steady_clock;

// PulseAudio's asynchronous API on its own thread: the server asks for
// frames and the write callback mixes them on that thread, straight into the
// server's buffer, so playing costs one wake-up per request and no copy.
class TSortiePulse final : public ISortie {
 public:
  TSortiePulse() = default;
  ~TSortiePulse() override {
    if (!boucle_) return;
    pa_threaded_mainloop_lock(boucle_);
    LibererMinuterie();
    if (flux_) {
      pa_stream_set_write_callback(flux_, nullptr, nullptr);
      pa_stream_set_state_callback(flux_, nullptr, nullptr);
      pa_stream_disconnect(flux_);
      pa_stream_unref(flux_);
    }
    if (contexte_) {
      pa_context_set_state_callback(contexte_, nullptr, nullptr);
      pa_context_disconnect(contexte_);
      pa_context_unref(contexte_);
    }
    pa_threaded_mainloop_unlock(boucle_);
    pa_threaded_mainloop_stop(boucle_);
    pa_threaded_mainloop_free(boucle_);
  }

  // A server that accepts the connection and never answers must not hold
  // the caller: every wait ends at `limite`, or as soon as *abandon is set.
  bool Ouvrir(int frequence, const std::string& nomApplication, Horloge::time_point limite,
              const std::atomic<bool>* abandon, bool lancerServeur) {
    limite_ = limite;
    abandon_ = abandon;
    boucle_ = pa_threaded_mainloop_new();
    if (!boucle_) return false;
    pa_proplist* proprietes = pa_proplist_new();
    pa_proplist_sets(proprietes, PA_PROP_APPLICATION_NAME, nomApplication.c_str());
    pa_proplist_sets(proprietes, PA_PROP_MEDIA_ROLE, "music");
    contexte_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(boucle_), nomApplication.c_str(), proprietes);
    pa_proplist_free(proprietes);
    if (!contexte_) return false;
    pa_context_set_state_callback(contexte_, &TSortiePulse::SurEtatContexte, this);
    pa_threaded_mainloop_lock(boucle_);
    const auto options = lancerServeur ? PA_CONTEXT_NOFLAGS : PA_CONTEXT_NOAUTOSPAWN;
    bool pret = pa_context_connect(contexte_, nullptr, options, nullptr) >= 0;
    if (pret) {
      minuterie_ =
          pa_context_rttime_new(contexte_, pa_rtclock_now() + kPasAttenteUs, &TSortiePulse::SurMinuterie, this);
      pret = minuterie_ && pa_threaded_mainloop_start(boucle_) >= 0 && AttendreContexte() && OuvrirFlux(frequence);
    }
    LibererMinuterie();
    pa_threaded_mainloop_unlock(boucle_);
    return pret;
  }

  void Demarrer(SourceSon source, std::function<void()> panne) override {
    pa_threaded_mainloop_lock(boucle_);
    source_ = std::move(source);
    panne_ = std::move(panne);
    Remplir(pa_stream_writable_size(flux_));
    pa_threaded_mainloop_unlock(boucle_);
  }

  void Reveiller() override {
    pa_threaded_mainloop_lock(boucle_);
    if (inactif_ && !enPanne_) Remplir(pa_stream_writable_size(flux_));
    pa_threaded_mainloop_unlock(boucle_);
  }

  bool GainServeur() const override { return true; }

  void DefinirGain(float gain) override {
    pa_threaded_mainloop_lock(boucle_);
    if (!enPanne_ && pa_stream_get_state(flux_) == PA_STREAM_READY) {
      pa_cvolume volume;
      pa_cvolume_set(&volume, 2, pa_sw_volume_from_linear(double(gain)));
      if (pa_operation* op =
              pa_context_set_sink_input_volume(contexte_, pa_stream_get_index(flux_), &volume, nullptr, nullptr))
        pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(boucle_);
  }

  void Vider(const std::function<void()>& pendant) override {
    pa_threaded_mainloop_lock(boucle_);  // the write callback does not run meanwhile
    pendant();
    if (!enPanne_ && pa_stream_get_state(flux_) == PA_STREAM_READY) {
      // The server drops its queue and asks for frames again at once.
      if (pa_operation* op = pa_stream_flush(flux_, nullptr, nullptr)) pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(boucle_);
  }

  const char* Nom() const override { return "pulse"; }

 private:
  // Mainloop lock held from here on.
  // The opening's waits: the timer wakes them every kPasAttenteUs.
  bool AttenteEchue() const { return Horloge::now() >= limite_ || (abandon_ && abandon_->load()); }

  void LibererMinuterie() {
    if (!minuterie_) return;
    pa_threaded_mainloop_get_api(boucle_)->time_free(minuterie_);
    minuterie_ = nullptr;
  }

  bool AttendreContexte() {
    for (;;) {
      const pa_context_state_t etat = pa_context_get_state(contexte_);
      if (etat == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(etat) || AttenteEchue()) return false;
      pa_threaded_mainloop_wait(boucle_);
    }
  }

  bool OuvrirFlux(int frequence) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32LE;
    format.rate = static_cast<uint32_t>(frequence);
    format.channels = 2;
    flux_ = pa_stream_new(contexte_, "Ecoute", &format, nullptr);
    if (!flux_) return false;
    pa_stream_set_state_callback(flux_, &TSortiePulse::SurEtatFlux, this);
    pa_stream_set_write_callback(flux_, &TSortiePulse::SurDemande, this);
    pa_buffer_attr tampon{};
    tampon.maxlength = static_cast<uint32_t>(-1);
    tampon.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatenceCibleMs * 1000ull, &format));
    // Playback starts with the first frames written: nothing is written while
    // no stream plays, so a stream that starts is heard at once.
    tampon.prebuf = static_cast<uint32_t>(pa_usec_to_bytes(10 * 1000ull, &format));
    tampon.minreq = static_cast<uint32_t>(pa_usec_to_bytes(kDemandeMinimaleMs * 1000ull, &format));
    tampon.fragsize = static_cast<uint32_t>(-1);
    // The stream's own volume, set here, is not replaced by one the server
    // remembers from an earlier session.
    pa_cvolume volume;
    pa_cvolume_set(&volume, 2, PA_VOLUME_NORM);
    if (pa_stream_connect_playback(flux_, nullptr, &tampon, PA_STREAM_ADJUST_LATENCY, &volume, nullptr) < 0)
      return false;
    for (;;) {
      const pa_stream_state_t etat = pa_stream_get_state(flux_);
      if (etat == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(etat) || AttenteEchue()) return false;
      pa_threaded_mainloop_wait(boucle_);
    }
  }

  void Remplir(std::size_t octets) {
    if (!source_ || enPanne_ || octets < kOctetsParTrame) return;
    while (octets >= kOctetsParTrame) {
      void* donnees = nullptr;
      std::size_t n = octets;
      if (pa_stream_begin_write(flux_, &donnees, &n) < 0 || !donnees) break;
      n -= n % kOctetsParTrame;
      if (n == 0) {
        pa_stream_cancel_write(flux_);
        break;
      }
      std::memset(donnees, 0, n);
      if (!source_(static_cast<float*>(donnees), n / kOctetsParTrame)) {
        pa_stream_cancel_write(flux_);
        inactif_ = true;  // Reveiller() starts the writes again
        return;
      }
      if (pa_stream_write(flux_, donnees, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
      octets -= n;
    }
    inactif_ = false;
  }

  void TomberEnPanne() {
    if (enPanne_) return;
    enPanne_ = true;
    if (panne_) panne_();
  }

  static void SurMinuterie(pa_mainloop_api*, pa_time_event* minuterie, const struct timeval*, void* moi) {
    auto* s = static_cast<TSortiePulse*>(moi);
    pa_context_rttime_restart(s->contexte_, minuterie, pa_rtclock_now() + kPasAttenteUs);
    pa_threaded_mainloop_signal(s->boucle_, 0);
  }

  static void SurDemande(pa_stream*, std::size_t octets, void* moi) {
    static_cast<TSortiePulse*>(moi)->Remplir(octets);
  }

  static void SurEtatContexte(pa_context* c, void* moi) {
    auto* s = static_cast<TSortiePulse*>(moi);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c))) s->TomberEnPanne();
    pa_threaded_mainloop_signal(s->boucle_, 0);
  }

  static void SurEtatFlux(pa_stream* f, void* moi) {
    auto* s = static_cast<TSortiePulse*>(moi);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(f))) s->TomberEnPanne();
    pa_threaded_mainloop_signal(s->boucle_, 0);
  }

  pa_threaded_mainloop* boucle_ = nullptr;
  pa_context* contexte_ = nullptr;
  pa_stream* flux_ = nullptr;
  pa_time_event* minuterie_ = nullptr;  // while opening
  Horloge::time_point limite_;
  const std::atomic<bool>* abandon_ = nullptr;
  // --- under the mainloop lock
  SourceSon source_;
  std::function<void()> panne_;
  bool inactif_ = true;
  bool enPanne_ = false;
};

}  // namespace

std::unique_ptr<ISortie> OuvrirSortiePulse(int frequence, const std::string& nomApplication,
                                           std::chrono::milliseconds delai, const std::atomic<bool>* abandon,
                                           bool lancerServeur) {
  auto sortie = std::make_unique<TSortiePulse>();
  if (!sortie->Ouvrir(frequence, nomApplication, Horloge::now() + delai, abandon, lancerServeur)) return nullptr;
  return sortie;
}
