/*
 * Puts a flat, handle-based playback interface over one engine object. BASS_Init opens an output,
 * the creation functions open a TFlux and register it under a handle, and the output's thread then
 * pulls sound through Mixer, which draws from each active stream. A watcher thread swaps the
 * output when the sound server goes or returns. Locks are taken in one order: the engine's Mutex,
 * then sortieMutex_, then mutex_. Slow work such as opening, jumping or closing a stream is done
 * outside the engine's Mutex, and failures are left in a per-thread code read by
 * BASS_ErrorGetCode.
 */
#include "MoteurAudio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Flux.h"
#include "Noms.h"
#include "Sortie.h"
#include "Spectre.h"

namespace {

// One frame is a left and a right float, 8 bytes with 4-byte floats. Byte positions and lengths of
// the interface are converted to frames with it.
constexpr std::uint64_t kOctetsParTrame = 2 * sizeof(float);

// Per thread, so a success on one thread cannot erase a failure that another has not read yet.
thread_local int t_erreur = MoteurErreur::Aucune;

// The longest BASS_Init waits for the sound server, and each later attempt
// to get it back.
constexpr std::chrono::milliseconds kDelaiServeurSon{2000};
// How often the null output, standing in for the sound server, looks for it.
constexpr std::chrono::milliseconds kIntervalleServeurSon{1000};

// The opened output and the streams it mixes. The output pulls the mix on
// its own thread. Where the sound server was asked for, a watcher thread puts
// the null output in its place when it fails (the server went away), and
// goes back to the server as soon as it answers again.
class TPeripherique {
 public:
  // `sortie` must not be null. With `serveurVoulu` false no watcher is started and the output
  // stays the same until destruction.
  TPeripherique(std::unique_ptr<ISortie> sortie, bool serveurVoulu, bool surServeur)
      : sortie_(std::move(sortie)), surServeur_(surServeur) {
    nom_ = sortie_->Nom();
    // Done in the body, once the members are built, because the callbacks may come from the
    // output's thread as soon as it starts. A failure signalled before the watcher exists stays in
    // panne_, which Surveiller tests first.
    Brancher();
    if (serveurVoulu) surveillant_ = std::thread([this] { Surveiller(); });
  }
  ~TPeripherique() {
    {
      std::lock_guard verrou(surveillance_);
      arreter_ = true;
    }
    reveilSurveillant_.notify_all();
    // The watcher is joined before the output is destroyed, since it may be in the middle of
    // replacing sortie_.
    if (surveillant_.joinable()) surveillant_.join();
    std::lock_guard verrou(sortieMutex_);
    sortie_.reset();  // stops its thread before the streams go
  }
  void Ajouter(std::shared_ptr<TFlux> flux) {
    {
      std::lock_guard verrou(mutex_);
      flux_.push_back(std::move(flux));
    }
    // Called once mutex_ is released: AjusterGains takes sortieMutex_ and then mutex_ itself, so
    // holding it here would deadlock.
    AjusterGains();
  }
  void Retirer(const std::shared_ptr<TFlux>& flux) {
    {
      std::lock_guard verrou(mutex_);
      // Mixer holds mutex_ for a whole block, so once this is done the output no longer draws from
      // the stream and the caller can close it.
      flux_.erase(std::remove(flux_.begin(), flux_.end(), flux), flux_.end());
    }
    AjusterGains();
  }
  // A stream started playing.
  void Reveiller() {
    std::lock_guard verrou(sortieMutex_);
    sortie_->Reveiller();
  }
  // After a volume change. Where the sound server has a gain of its own, it
  // carries the loudest stream's volume and the streams are mixed relative
  // to it: a lone stream is mixed untouched and its fades are heard at once,
  // not after the frames already queued in the server.
  void AjusterGains() {
    std::lock_guard verrou(sortieMutex_);
    std::vector<std::shared_ptr<TFlux>> liste;
    {
      std::lock_guard v(mutex_);
      // Copied so that mutex_ is held only for a moment and the mixing is not kept waiting while
      // the gains are set.
      liste = flux_;
    }
    const bool serveur = sortie_->GainServeur();
    float plusFort = 0.0f;
    for (const auto& f : liste) plusFort = std::max(plusFort, f->Volume());
    // With a server gain, volumes 0.8 and 0.4 give a server gain of 0.8 and mix gains of 1.0 and
    // 0.5. When all volumes are 0 the ratio would divide by zero; the mix gain is then 1.0 and the
    // server's gain of 0 makes the silence.
    for (const auto& f : liste)
      f->DefinirGainMix(!serveur ? f->Volume() : plusFort > 0.0f ? f->Volume() / plusFort : 1.0f);
    if (serveur && !liste.empty()) sortie_->DefinirGain(plusFort);
  }
  const char* Nom() const { return nom_.load(); }

  // After a jump of `flux`, held meanwhile: the output drops what it queued
  // from the old place, unless another stream plays with it, and the stream
  // goes on.
  void ReprendreApresSaut(const std::shared_ptr<TFlux>& flux) {
    // Held to the end, so that the watcher cannot replace the output between the choice and its
    // use.
    std::lock_guard verrou(sortieMutex_);
    bool seul;
    {
      std::lock_guard v(mutex_);
      seul = std::none_of(flux_.begin(), flux_.end(), [&](const auto& f) { return f != flux && f->Actif(); });
    }
    // With another stream active the queued sound is left alone, as dropping it would cut that
    // stream too. Both branches see to the release of the held stream.
    if (seul)
      sortie_->Vider([&] { flux->Relacher(); });
    else
      flux->Relacher();
  }

 private:
  // The callbacks capture `this`, so the output must be destroyed before this object's members.
  // Outside the constructor, the caller holds sortieMutex_.
  void Brancher() {
    sortie_->Demarrer([this](float* mix, std::size_t n) { return Mixer(mix, n); }, [this] { SignalerPanne(); });
  }

  // On the output's thread, called from the sound server's C code: nothing
  // may be thrown through it.
  bool Mixer(float* mix, std::size_t n) {
    std::lock_guard verrou(mutex_);
    bool actif = false;
    for (const auto& f : flux_) {
      if (!f->Actif()) continue;
      // Set before drawing, so a stream that lacks memory for one block still counts as active in
      // the returned value.
      actif = true;
      try {
        f->Tirer(mix, n);
      } catch (const std::bad_alloc&) {
        // Its copy buffer could not grow: this stream is silent for one block.
      }
    }
    return actif;
  }

  // On the output's thread, under its own lock: only wakes the watcher.
  void SignalerPanne() {
    {
      std::lock_guard verrou(surveillance_);
      panne_ = true;
    }
    reveilSurveillant_.notify_all();
  }

  // Each turn handles one of three states: a failure to answer with the null output, a working
  // server to sleep on until woken, or a null output during which the server is tried at each
  // interval. surveillance_ is released around the slow steps: the output's thread needs it in
  // SignalerPanne, and Remplacer stops that thread, so keeping it could deadlock.
  void Surveiller() {
    std::unique_lock verrou(surveillance_);
    while (!arreter_) {
      if (panne_) {
        // Cleared before the lock is released, so a failure signalled during the replacement is
        // kept for the next turn.
        panne_ = false;
        surServeur_ = false;
        verrou.unlock();
        Remplacer(CreerSortieNulle(TFlux::kFrequence));
        verrou.lock();
        continue;
      }
      if (surServeur_) {
        reveilSurveillant_.wait(verrou, [&] { return arreter_.load() || panne_; });
        continue;
      }
      reveilSurveillant_.wait_for(verrou, kIntervalleServeurSon, [&] { return arreter_.load() || panne_; });
      // Only a wait that ran its full interval goes on to try the server; a stop or a failure is
      // handled at the top of the loop.
      if (arreter_ || panne_) continue;
      verrou.unlock();
      // A server that is not running is not started from here.
      auto serveur = OuvrirSortiePulse(TFlux::kFrequence, kNomProgramme, kDelaiServeurSon, &arreter_, false);
      const bool revenu = serveur != nullptr;
      if (revenu) Remplacer(std::move(serveur));
      verrou.lock();
      // If the new output failed already, panne_ is set and is tested before surServeur_ on the
      // next turn, which puts the null output back.
      if (revenu) surServeur_ = true;
    }
  }

  // `nouvelle` must not be null, and the caller must not hold surveillance_.
  void Remplacer(std::unique_ptr<ISortie> nouvelle) {
    {
      std::lock_guard verrou(sortieMutex_);
      sortie_.reset();  // its thread stops mixing first
      sortie_ = std::move(nouvelle);
      nom_ = sortie_->Nom();
      Brancher();
    }
    // Outside the block because both calls take sortieMutex_ themselves. The new output has not
    // been given the gain, and the mix gains depend on whether it has one of its own; streams
    // already playing also need it awake.
    AjusterGains();
    Reveiller();
  }

  std::mutex sortieMutex_;           // taken before the output's own lock, never after it
  std::unique_ptr<ISortie> sortie_;  // guarded by sortieMutex_
  // Atomic so that Nom needs no lock. Only the pointer is kept, so the text an output gives as its
  // name must remain valid after that output is gone.
  std::atomic<const char*> nom_{""};
  std::mutex mutex_;                          // taken by the output's thread while it mixes
  std::vector<std::shared_ptr<TFlux>> flux_;  // guarded by mutex_
  std::mutex surveillance_;                   // taken last, after any other lock
  std::condition_variable reveilSurveillant_;
  std::atomic<bool> arreter_{false};  // written under surveillance_
  bool panne_ = false;                // guarded by surveillance_
  bool surServeur_;                   // watcher thread only (after construction)
  std::thread surveillant_;
};

struct TMoteur {
  std::mutex Mutex;  // guards everything below
  std::unique_ptr<TPeripherique> Peripherique;
  std::map<std::uint32_t, std::shared_ptr<TFlux>> Canaux;
  std::uint32_t ProchainHandle = 0x80000001u;  // never 0, never reused
  int DelaiMs = 5000;
  int TamponMs = 5000;
  int PrechargementPct = 75;

  ~TMoteur() { Liberer(); }

  // Empties the engine under the lock, then destroys what was taken without it: stopping threads
  // takes time, and other calls meanwhile find no device and no handles instead of waiting. Does
  // nothing on an engine already empty.
  void Liberer() {
    std::map<std::uint32_t, std::shared_ptr<TFlux>> anciens;
    std::unique_ptr<TPeripherique> ancien;
    {
      std::lock_guard verrou(Mutex);
      anciens.swap(Canaux);
      ancien = std::move(Peripherique);
    }
    // The output goes first, so it is no longer mixing when the streams are closed.
    ancien.reset();
    for (auto& [h, f] : anciens) f->Fermer();
  }
};

// Built on the first call, which the language makes thread-safe, and destroyed at program exit,
// where its destructor releases whatever is still open.
TMoteur& LeMoteur() {
  static TMoteur m;
  return m;
}

// Returns false so that a bool function can return it directly; others write `Echec(code), value`,
// where the comma discards the false.
bool Echec(int erreur) {
  t_erreur = erreur;
  return false;
}

bool Reussite() {
  t_erreur = MoteurErreur::Aucune;
  return true;
}

// The shared pointer keeps the stream alive after the lock is released, even if another thread
// frees the handle meanwhile. The error code is set both ways, so a caller that cannot fail
// afterwards has no need to call Reussite.
std::shared_ptr<TFlux> Trouver(std::uint32_t handle) {
  if (handle == 0) {
    t_erreur = MoteurErreur::Handle;
    return nullptr;
  }
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  auto it = m.Canaux.find(handle);
  if (it == m.Canaux.end()) {
    t_erreur = MoteurErreur::Handle;
    return nullptr;
  }
  t_erreur = MoteurErreur::Aucune;
  return it->second;
}

}  // namespace

bool BASS_Init(int peripherique, std::uint32_t, std::uint32_t, void*, const void*) {
  TMoteur& m = LeMoteur();
  // Held during the whole opening, so two simultaneous calls cannot both open an output; the
  // second gets DejaInit.
  std::lock_guard verrou(m.Mutex);
  if (m.Peripherique) return Echec(MoteurErreur::DejaInit);
  std::unique_ptr<ISortie> sortie;
  const auto t0 = std::chrono::steady_clock::now();
  // Device 0 asks for the null output alone: the server is not tried here, nor later by a watcher.
  if (peripherique != 0) sortie = OuvrirSortiePulse(TFlux::kFrequence, kNomProgramme, kDelaiServeurSon);
  if (std::getenv("AMP_JOURNAL_AUDIO"))
    std::fprintf(stderr, "moteur: sortie %.1f ms\n",
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  const bool surServeur = sortie != nullptr;
  // A server that does not answer is not an error. The null output stands in, and the watcher,
  // started with surServeur false, looks for the server from then on.
  if (!sortie) sortie = CreerSortieNulle(TFlux::kFrequence);
  m.Peripherique = std::make_unique<TPeripherique>(std::move(sortie), peripherique != 0, surServeur);
  return Reussite();
}

bool BASS_Free() {
  TMoteur& m = LeMoteur();
  {
    // Released before Liberer, which locks the same mutex itself.
    std::lock_guard verrou(m.Mutex);
    if (!m.Peripherique) return Echec(MoteurErreur::Init);
  }
  m.Liberer();
  return Reussite();
}

bool BASS_SetConfig(std::uint32_t option, std::uint32_t valeur) {
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  // Bounded while still unsigned, so a huge value cannot become a negative int: 4294967295 gives
  // 600000, which the preload option then reduces to 100.
  const int v = int(std::min<std::uint32_t>(valeur, 600000));
  switch (option) {
    case MoteurOption::DelaiReseau:
      m.DelaiMs = std::max(v, 1);
      break;
    case MoteurOption::TamponReseau:
      m.TamponMs = std::max(v, 100);
      break;  // a stream cannot play without one
    case MoteurOption::Prechargement:
      m.PrechargementPct = std::min(v, 100);
      break;
    default:
      return Echec(MoteurErreur::Parametre);
  }
  return Reussite();
}

std::uint32_t BASS_GetConfig(std::uint32_t option) {
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  t_erreur = MoteurErreur::Aucune;
  switch (option) {
    case MoteurOption::DelaiReseau:
      return std::uint32_t(m.DelaiMs);
    case MoteurOption::TamponReseau:
      return std::uint32_t(m.TamponMs);
    case MoteurOption::Prechargement:
      return std::uint32_t(m.PrechargementPct);
    default:
      t_erreur = MoteurErreur::Parametre;
      return MoteurEchec32;
  }
}

namespace {

// Works in three steps: the settings are copied and a handle number taken under the lock, the
// stream is opened without it, and the result is registered under it again. Other calls therefore
// go on during a slow opening. A failed opening uses up its number.
std::uint32_t CreerFluxUrl(const char* adresse, TAnnulationOuverture* annulation) {
  if (!adresse || !*adresse) return Echec(MoteurErreur::Parametre), 0;
  TMoteur& m = LeMoteur();
  TFlux::TReglages reglages;
  std::uint32_t handle;
  {
    std::lock_guard verrou(m.Mutex);
    if (!m.Peripherique) return Echec(MoteurErreur::Init), 0;
    reglages.DelaiMs = m.DelaiMs;
    reglages.TamponMs = m.TamponMs;
    reglages.PrechargementPct = m.PrechargementPct;
    handle = m.ProchainHandle++;
    // 0 is what a failed creation returns, so after 0xFFFFFFFF the numbering goes on at 1.
    if (m.ProchainHandle == 0) m.ProchainHandle = 1;
  }
  int erreur = MoteurErreur::Inconnue;
  std::shared_ptr<TFlux> flux;
  try {
    flux = TFlux::Ouvrir(adresse, reglages, handle, erreur, annulation);
  } catch (const std::bad_alloc&) {
    return Echec(MoteurErreur::Memoire), 0;  // the ring buffer (the network buffer setting)
  } catch (const std::system_error&) {
    return Echec(MoteurErreur::Memoire), 0;  // no thread could be started for the stream
  }
  if (!flux) return Echec(erreur), 0;
  {
    std::lock_guard verrou(m.Mutex);
    // Tested again because BASS_Free may have run during the opening.
    if (m.Peripherique) {
      m.Canaux[handle] = flux;
      m.Peripherique->Ajouter(flux);
      // The map and the mixer hold their own references. An empty `flux` marks success below; one
      // still set was not registered and must be closed here.
      flux.reset();
    }
  }
  if (flux) {  // the engine was freed meanwhile
    flux->Fermer();
    return Echec(MoteurErreur::Init), 0;
  }
  Reussite();
  return handle;
}

}  // namespace

std::uint32_t BASS_StreamCreateURL(const char* adresse, std::uint32_t, std::uint32_t, MoteurRappelTelechargement,
                                   void*) {
  return CreerFluxUrl(adresse, nullptr);
}

std::uint32_t MoteurStreamCreateURLAnnulable(const char* adresse, std::uint32_t, std::uint32_t,
                                             TAnnulationOuverture& annulation) {
  return CreerFluxUrl(adresse, &annulation);
}

// The interruption runs under mutex_, so it must not call back into this object, whose mutex is
// not recursive. A cancellation made before anything is hooked is remembered and makes Accrocher
// refuse.
void TAnnulationOuverture::Annuler() {
  std::lock_guard verrou(mutex_);
  annulee_ = true;
  if (interrompre_) interrompre_();
}

bool TAnnulationOuverture::Annulee() const {
  std::lock_guard verrou(mutex_);
  return annulee_;
}

// Testing and hooking under one lock leaves no gap in which a cancellation could be lost. On false
// nothing is hooked, and the caller should give up its operation.
bool TAnnulationOuverture::Accrocher(std::function<void()> interrompre) {
  std::lock_guard verrou(mutex_);
  if (annulee_) return false;
  interrompre_ = std::move(interrompre);
  return true;
}

// Waits for an Annuler in progress. Once this returns the interruption is no longer called, so
// what it refers to may be destroyed.
void TAnnulationOuverture::Decrocher() {
  std::lock_guard verrou(mutex_);
  interrompre_ = nullptr;
}

// The stream leaves the map and the mixer under the lock, so no new call can find it, then is
// closed outside it. The local reference keeps it alive until then.
bool BASS_StreamFree(std::uint32_t handle) {
  TMoteur& m = LeMoteur();
  std::shared_ptr<TFlux> flux;
  {
    std::lock_guard verrou(m.Mutex);
    auto it = m.Canaux.find(handle);
    if (handle == 0 || it == m.Canaux.end()) return Echec(MoteurErreur::Handle);
    flux = it->second;
    m.Canaux.erase(it);
    if (m.Peripherique) m.Peripherique->Retirer(flux);
  }
  flux->Fermer();
  return Reussite();
}

bool BASS_ChannelPlay(std::uint32_t handle, bool) {
  auto flux = Trouver(handle);
  if (!flux) return false;
  // The stream is started before the output is woken, so that the output finds it active when it
  // next mixes.
  if (!flux->Jouer()) return Echec(MoteurErreur::Position);
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  if (m.Peripherique) m.Peripherique->Reveiller();
  return Reussite();
}

bool BASS_ChannelPause(std::uint32_t handle) {
  auto flux = Trouver(handle);
  if (!flux) return false;
  flux->Pause();
  return Reussite();
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) {
  auto flux = Trouver(handle);
  // An unknown handle also reads as stopped; the error code tells the two apart.
  return flux ? flux->Etat() : MoteurEtat::Arrete;
}

bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attribut, float valeur) {
  auto flux = Trouver(handle);
  if (!flux) return false;
  // NaN is refused here because std::clamp would let it through.
  if (attribut != MoteurAttribut::Volume || std::isnan(valeur)) return Echec(MoteurErreur::Parametre);
  flux->DefinirVolume(std::clamp(valeur, 0.0f, 1.0f));
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  // The new volume reaches the mix only through this call, and it can change the gains of the
  // other streams too, since they are relative to the loudest.
  if (m.Peripherique) m.Peripherique->AjusterGains();
  return Reussite();
}

bool BASS_ChannelGetAttribute(std::uint32_t handle, std::uint32_t attribut, float* valeur) {
  auto flux = Trouver(handle);
  if (!flux) return false;
  if (attribut != MoteurAttribut::Volume || !valeur) return Echec(MoteurErreur::Parametre);
  *valeur = flux->Volume();
  return Reussite();
}

const char* BASS_ChannelGetTags(std::uint32_t handle, std::uint32_t type) {
  // Copies owned by the calling thread: a returned pointer stays valid, whatever happens to the
  // stream, until that thread asks for the same tag again or ends.
  thread_local std::string t_icy;
  thread_local std::string t_meta;
  auto flux = Trouver(handle);
  if (!flux) return nullptr;
  if (type == MoteurTag::Icy) {
    t_icy = flux->TagIcy();
    if (t_icy.empty()) return Echec(MoteurErreur::Indisponible), nullptr;
    return t_icy.c_str();
  }
  if (type == MoteurTag::Meta) {
    if (!flux->TagMeta(t_meta)) return Echec(MoteurErreur::Indisponible), nullptr;
    return t_meta.c_str();
  }
  return Echec(MoteurErreur::Parametre), nullptr;
}

std::uint32_t BASS_ChannelSetSync(std::uint32_t handle, std::uint32_t type, std::uint64_t, MoteurRappelSync rappel,
                                  void* utilisateur) {
  auto flux = Trouver(handle);
  if (!flux) return 0;
  if (type != MoteurSync::Meta || !rappel) return Echec(MoteurErreur::Parametre), 0;
  return flux->AjouterSync(rappel, utilisateur);
}

std::uint32_t BASS_ChannelGetData(std::uint32_t handle, void* tampon, std::uint32_t longueur) {
  auto flux = Trouver(handle);
  if (!flux) return MoteurEchec32;
  // `longueur` acts as a selector, not a size: one value is accepted, and the caller must supply a
  // buffer large enough for that spectrum.
  if (longueur != MoteurDonnees::Fft2048 || !tampon) return Echec(MoteurErreur::Parametre), MoteurEchec32;
  // Kept per thread, so repeated calls reuse the transform and its input buffer, and threads do
  // not share them.
  thread_local std::unique_ptr<TTransformeeSpectre> t_fft;
  thread_local std::vector<float> t_mono(TTransformeeSpectre::kTaille);
  if (!t_fft) t_fft = std::make_unique<TTransformeeSpectre>();
  flux->HistoriqueMono(t_mono.data());
  t_fft->Calculer(t_mono.data(), static_cast<float*>(tampon));
  Reussite();
  return TTransformeeSpectre::kTaille * sizeof(float);
}

float MoteurCreteDepuisLecture(std::uint32_t handle) {
  auto flux = Trouver(handle);
  return flux ? flux->CreteDepuisLecture() : -1.0f;
}

int BASS_ErrorGetCode() { return t_erreur; }

std::uint64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode) {
  auto flux = Trouver(handle);
  if (!flux) return MoteurEchec64;
  if (mode != MoteurPosition::Octets) return Echec(MoteurErreur::Parametre), MoteurEchec64;
  const std::int64_t trames = flux->LongueurTrames();
  // A negative length means that it is not known. Otherwise 441000 frames give 3528000 bytes.
  if (trames < 0) return Echec(MoteurErreur::Indisponible), MoteurEchec64;
  return std::uint64_t(trames) * kOctetsParTrame;
}

std::uint64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode) {
  auto flux = Trouver(handle);
  if (!flux) return MoteurEchec64;
  if (mode != MoteurPosition::Octets) return Echec(MoteurErreur::Parametre), MoteurEchec64;
  return std::uint64_t(flux->PositionTrames()) * kOctetsParTrame;
}

namespace {

bool PositionnerCanal(std::uint32_t handle, std::uint64_t position, std::uint32_t mode,
                      TAnnulationOuverture* annulation) {
  auto flux = Trouver(handle);
  if (!flux) return false;
  if (position > (std::uint64_t(1) << 62)) return Echec(MoteurErreur::Position);
  // Rounds down to a whole frame: byte 20 is in frame 2.
  const auto trame = std::int64_t(position / kOctetsParTrame);
  bool reussi;
  if (mode == MoteurPosition::Octets) {
    // A successful jump leaves the stream held, so both branches below must lead to Relacher or it
    // would not go on. The engine's lock is taken only after the jump, which may take time.
    reussi = flux->Sauter(trame, annulation);
    if (reussi) {
      TMoteur& m = LeMoteur();
      std::lock_guard verrou(m.Mutex);
      if (m.Peripherique)
        m.Peripherique->ReprendreApresSaut(flux);
      else
        flux->Relacher();
    }
  } else if (mode == (MoteurPosition::Octets | MoteurPosition::DecoderJusqua))
    reussi = flux->DecoderJusqua(trame, annulation);
  else
    return Echec(MoteurErreur::Parametre);
  // Looked at only on failure: a cancellation that comes after the work succeeded does not turn it
  // into an error.
  if (!reussi && annulation && annulation->Annulee()) return Echec(MoteurErreur::Annulee);
  return reussi ? Reussite() : Echec(MoteurErreur::Position);
}

}  // namespace

bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t position, std::uint32_t mode) {
  return PositionnerCanal(handle, position, mode, nullptr);
}

bool MoteurChannelSetPositionAnnulable(std::uint32_t handle, std::uint64_t position, std::uint32_t mode,
                                       TAnnulationOuverture& annulation) {
  return PositionnerCanal(handle, position, mode, &annulation);
}

double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t octets) {
  if (!Trouver(handle)) return -1.0;
  // The integer division drops a partial frame before the conversion. At 44100 Hz, 352800 bytes
  // are 44100 frames, 1.0 second.
  return double(octets / kOctetsParTrame) / TFlux::kFrequence;
}

std::uint64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double secondes) {
  if (!Trouver(handle)) return MoteurEchec64;
  // Written as a negation so that NaN is refused along with negative times. The upper bound keeps
  // the product below well within 64 bits.
  if (!(secondes >= 0) || secondes > 1e9) return Echec(MoteurErreur::Parametre), MoteurEchec64;
  // Truncated to whole frames before the multiplication, so the result falls on a frame boundary:
  // 0.5 s at 44100 Hz is 22050 frames, 176400 bytes.
  return std::uint64_t(secondes * TFlux::kFrequence) * kOctetsParTrame;
}

const char* MoteurNomSortie() {
  TMoteur& m = LeMoteur();
  std::lock_guard verrou(m.Mutex);
  // Follows the output in use, so the name can change while the program runs, when the watcher
  // replaces the output.
  return m.Peripherique ? m.Peripherique->Nom() : "";
}
