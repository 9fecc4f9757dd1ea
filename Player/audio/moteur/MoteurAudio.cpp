#include "MoteurAudio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Flux.h"
#include "Sortie.h"
#include "Spectre.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr std::uint64_t kOctetsParTrame = 2 * sizeof(float);

thread_local int t_erreur = MoteurErreur::Aucune;

// The opened output and the streams it mixes. The output pulls the mix on
// its own thread; when it fails (the sound server went away) a watcher
// thread puts the null output in its place.
class Peripherique {
 public:
  explicit Peripherique(std::unique_ptr<Sortie> sortie) : sortie_(std::move(sortie)) {
    nom_ = sortie_->nom();
    brancher();
  }
  ~Peripherique() {
    {
      std::lock_guard verrou(mutex_);
      arreter_ = true;
    }
    if (surveillant_.joinable()) surveillant_.join();
    std::lock_guard verrou(sortieMutex_);
    sortie_.reset();  // stops its thread before the streams go
  }
  void ajouter(std::shared_ptr<Flux> flux) {
    {
      std::lock_guard verrou(mutex_);
      flux_.push_back(std::move(flux));
    }
    ajusterGains();
  }
  void retirer(const std::shared_ptr<Flux>& flux) {
    {
      std::lock_guard verrou(mutex_);
      flux_.erase(std::remove(flux_.begin(), flux_.end(), flux), flux_.end());
    }
    ajusterGains();
  }
  // A stream started playing.
  void reveiller() {
    std::lock_guard verrou(sortieMutex_);
    sortie_->reveiller();
  }
  // After a volume change. Where the sound server has a gain of its own, it
  // carries the loudest stream's volume and the streams are mixed relative
  // to it: a lone stream is mixed untouched and its fades are heard at once,
  // not after the frames already queued in the server.
  void ajusterGains() {
    std::lock_guard verrou(sortieMutex_);
    std::vector<std::shared_ptr<Flux>> liste;
    {
      std::lock_guard v(mutex_);
      liste = flux_;
    }
    const bool serveur = sortie_->gainServeur();
    float plusFort = 0.0f;
    for (const auto& f : liste) plusFort = std::max(plusFort, f->volume());
    for (const auto& f : liste)
      f->definirGainMix(!serveur ? f->volume() : plusFort > 0.0f ? f->volume() / plusFort : 1.0f);
    if (serveur && !liste.empty()) sortie_->definirGain(plusFort);
  }
  const char* nom() const { return nom_.load(); }

 private:
  void brancher() {
    sortie_->demarrer([this](float* mix, std::size_t n) { return mixer(mix, n); },
                      [this] { signalerPanne(); });
  }

  // On the output's thread.
  bool mixer(float* mix, std::size_t n) {
    std::lock_guard verrou(mutex_);
    bool actif = false;
    for (const auto& f : flux_) {
      if (!f->actif()) continue;
      actif = true;
      f->tirer(mix, n);
    }
    return actif;
  }

  void signalerPanne() {
    std::lock_guard verrou(mutex_);
    if (panne_ || arreter_) return;
    panne_ = true;
    surveillant_ = std::thread([this] { remplacerSortie(); });
  }

  void remplacerSortie() {
    {
      std::lock_guard verrou(sortieMutex_);
      sortie_.reset();
      if (arreter_.load()) return;
      sortie_ = creerSortieNulle(Flux::kFrequence);
      nom_ = sortie_->nom();
      brancher();
    }
    ajusterGains();
    reveiller();
  }

  std::mutex sortieMutex_;          // taken before the output's own lock, never after it
  std::unique_ptr<Sortie> sortie_;  // guarded by sortieMutex_
  std::atomic<const char*> nom_{""};
  std::mutex mutex_;                // taken by the output's thread while it mixes
  std::atomic<bool> arreter_{false};
  bool panne_ = false;                       // guarded by mutex_
  std::vector<std::shared_ptr<Flux>> flux_;  // guarded by mutex_
  std::thread surveillant_;                  // started by the first failure
};

struct Moteur {
  std::mutex mutex;  // guards everything below
  std::unique_ptr<Peripherique> peripherique;
  std::map<std::uint32_t, std::shared_ptr<Flux>> flux;
  std::uint32_t prochainHandle = 0x80000001u;  // never 0, never reused
  int delaiMs = 5000;
  int tamponMs = 5000;
  int prechargementPct = 75;

  ~Moteur() { liberer(); }

  void liberer() {
    std::map<std::uint32_t, std::shared_ptr<Flux>> anciens;
    std::unique_ptr<Peripherique> ancien;
    {
      std::lock_guard verrou(mutex);
      anciens.swap(flux);
      ancien = std::move(peripherique);
    }
    ancien.reset();
    for (auto& [h, f] : anciens) f->fermer();
  }
};

Moteur& moteur() {
  static Moteur m;
  return m;
}

bool echec(int erreur) {
  t_erreur = erreur;
  return false;
}

bool reussite() {
  t_erreur = MoteurErreur::Aucune;
  return true;
}

std::shared_ptr<Flux> trouver(std::uint32_t handle) {
  if (handle == 0) {
    t_erreur = MoteurErreur::Handle;
    return nullptr;
  }
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  auto it = m.flux.find(handle);
  if (it == m.flux.end()) {
    t_erreur = MoteurErreur::Handle;
    return nullptr;
  }
  t_erreur = MoteurErreur::Aucune;
  return it->second;
}

}  // namespace

bool BASS_Init(int peripherique, std::uint32_t, std::uint32_t, void*, const void*) {
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  if (m.peripherique) return echec(MoteurErreur::DejaInit);
  // Broken streams are part of the job: FFmpeg stays quiet unless asked.
  av_log_set_level(std::getenv("AMP_JOURNAL_AUDIO") ? AV_LOG_INFO : AV_LOG_QUIET);
  std::unique_ptr<Sortie> sortie;
  const auto t0 = std::chrono::steady_clock::now();
  if (peripherique != 0) sortie = ouvrirSortiePulse(Flux::kFrequence, "Ampliphonie le Player");
  if (std::getenv("AMP_JOURNAL_AUDIO")) std::fprintf(stderr, "moteur: sortie %.1f ms\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  if (!sortie) sortie = creerSortieNulle(Flux::kFrequence);
  m.peripherique = std::make_unique<Peripherique>(std::move(sortie));
  return reussite();
}

bool BASS_Free() {
  Moteur& m = moteur();
  {
    std::lock_guard verrou(m.mutex);
    if (!m.peripherique) return echec(MoteurErreur::Init);
  }
  m.liberer();
  return reussite();
}

bool BASS_SetConfig(std::uint32_t option, std::uint32_t valeur) {
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  const int v = int(std::min<std::uint32_t>(valeur, 600000));
  switch (option) {
    case MoteurOption::DelaiReseau: m.delaiMs = std::max(v, 1); break;
    case MoteurOption::TamponReseau: m.tamponMs = std::max(v, 100); break;  // a stream cannot play without one
    case MoteurOption::Prechargement: m.prechargementPct = std::min(v, 100); break;
    default: return echec(MoteurErreur::Parametre);
  }
  return reussite();
}

std::uint32_t BASS_GetConfig(std::uint32_t option) {
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  t_erreur = MoteurErreur::Aucune;
  switch (option) {
    case MoteurOption::DelaiReseau: return std::uint32_t(m.delaiMs);
    case MoteurOption::TamponReseau: return std::uint32_t(m.tamponMs);
    case MoteurOption::Prechargement: return std::uint32_t(m.prechargementPct);
    default: t_erreur = MoteurErreur::Parametre; return MoteurEchec32;
  }
}

std::uint32_t BASS_StreamCreateURL(const char* adresse, std::uint32_t, std::uint32_t, MoteurRappelTelechargement,
                                   void*) {
  if (!adresse || !*adresse) return echec(MoteurErreur::Parametre), 0;
  Moteur& m = moteur();
  Flux::Reglages reglages;
  std::uint32_t handle;
  {
    std::lock_guard verrou(m.mutex);
    if (!m.peripherique) return echec(MoteurErreur::Init), 0;
    reglages.delaiMs = m.delaiMs;
    reglages.tamponMs = m.tamponMs;
    reglages.prechargementPct = m.prechargementPct;
    handle = m.prochainHandle++;
    if (m.prochainHandle == 0) m.prochainHandle = 1;
  }
  int erreur = MoteurErreur::Inconnue;
  std::shared_ptr<Flux> flux = Flux::ouvrir(adresse, reglages, handle, erreur);
  if (!flux) return echec(erreur), 0;
  {
    std::lock_guard verrou(m.mutex);
    if (m.peripherique) {
      m.flux[handle] = flux;
      m.peripherique->ajouter(flux);
      flux.reset();
    }
  }
  if (flux) {  // the engine was freed meanwhile
    flux->fermer();
    return echec(MoteurErreur::Init), 0;
  }
  reussite();
  return handle;
}

bool BASS_StreamFree(std::uint32_t handle) {
  Moteur& m = moteur();
  std::shared_ptr<Flux> flux;
  {
    std::lock_guard verrou(m.mutex);
    auto it = m.flux.find(handle);
    if (handle == 0 || it == m.flux.end()) return echec(MoteurErreur::Handle);
    flux = it->second;
    m.flux.erase(it);
    if (m.peripherique) m.peripherique->retirer(flux);
  }
  flux->fermer();
  return reussite();
}

bool BASS_ChannelPlay(std::uint32_t handle, bool) {
  auto flux = trouver(handle);
  if (!flux) return false;
  if (!flux->jouer()) return echec(MoteurErreur::Position);
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  if (m.peripherique) m.peripherique->reveiller();
  return reussite();
}

bool BASS_ChannelPause(std::uint32_t handle) {
  auto flux = trouver(handle);
  if (!flux) return false;
  flux->pause();
  return reussite();
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) {
  auto flux = trouver(handle);
  return flux ? flux->etat() : MoteurEtat::Arrete;
}

bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attribut, float valeur) {
  auto flux = trouver(handle);
  if (!flux) return false;
  if (attribut != MoteurAttribut::Volume || std::isnan(valeur)) return echec(MoteurErreur::Parametre);
  flux->definirVolume(std::clamp(valeur, 0.0f, 1.0f));
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  if (m.peripherique) m.peripherique->ajusterGains();
  return reussite();
}

bool BASS_ChannelGetAttribute(std::uint32_t handle, std::uint32_t attribut, float* valeur) {
  auto flux = trouver(handle);
  if (!flux) return false;
  if (attribut != MoteurAttribut::Volume || !valeur) return echec(MoteurErreur::Parametre);
  *valeur = flux->volume();
  return reussite();
}

const char* BASS_ChannelGetTags(std::uint32_t handle, std::uint32_t type) {
  thread_local std::string t_icy;
  thread_local std::string t_meta;
  auto flux = trouver(handle);
  if (!flux) return nullptr;
  if (type == MoteurTag::Icy) {
    t_icy = flux->tagIcy();
    if (t_icy.empty()) return echec(MoteurErreur::Indisponible), nullptr;
    return t_icy.c_str();
  }
  if (type == MoteurTag::Meta) {
    if (!flux->tagMeta(t_meta)) return echec(MoteurErreur::Indisponible), nullptr;
    return t_meta.c_str();
  }
  return echec(MoteurErreur::Parametre), nullptr;
}

std::uint32_t BASS_ChannelSetSync(std::uint32_t handle, std::uint32_t type, std::uint64_t, MoteurRappelSync rappel,
                                  void* utilisateur) {
  auto flux = trouver(handle);
  if (!flux) return 0;
  if (type != MoteurSync::Meta || !rappel) return echec(MoteurErreur::Parametre), 0;
  return flux->ajouterSync(rappel, utilisateur);
}

std::uint32_t BASS_ChannelGetData(std::uint32_t handle, void* tampon, std::uint32_t longueur) {
  auto flux = trouver(handle);
  if (!flux) return MoteurEchec32;
  if (longueur != MoteurDonnees::Fft2048 || !tampon) return echec(MoteurErreur::Parametre), MoteurEchec32;
  thread_local std::unique_ptr<TransformeeSpectre> t_fft;
  thread_local std::vector<float> t_mono(TransformeeSpectre::kTaille);
  if (!t_fft) t_fft = std::make_unique<TransformeeSpectre>();
  flux->historiqueMono(t_mono.data());
  t_fft->calculer(t_mono.data(), static_cast<float*>(tampon));
  reussite();
  return TransformeeSpectre::kTaille * sizeof(float);
}

int BASS_ErrorGetCode() { return t_erreur; }

std::uint64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode) {
  auto flux = trouver(handle);
  if (!flux) return MoteurEchec64;
  if (mode != MoteurPosition::Octets) return echec(MoteurErreur::Parametre), MoteurEchec64;
  const std::int64_t trames = flux->longueurTrames();
  if (trames < 0) return echec(MoteurErreur::Indisponible), MoteurEchec64;
  return std::uint64_t(trames) * kOctetsParTrame;
}

std::uint64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode) {
  auto flux = trouver(handle);
  if (!flux) return MoteurEchec64;
  if (mode != MoteurPosition::Octets) return echec(MoteurErreur::Parametre), MoteurEchec64;
  return std::uint64_t(flux->positionTrames()) * kOctetsParTrame;
}

bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t position, std::uint32_t mode) {
  auto flux = trouver(handle);
  if (!flux) return false;
  if (position > (std::uint64_t(1) << 62)) return echec(MoteurErreur::Position);
  const auto trame = std::int64_t(position / kOctetsParTrame);
  bool reussi;
  if (mode == MoteurPosition::Octets)
    reussi = flux->sauter(trame);
  else if (mode == (MoteurPosition::Octets | MoteurPosition::DecoderJusqua))
    reussi = flux->decoderJusqua(trame);
  else
    return echec(MoteurErreur::Parametre);
  return reussi ? reussite() : echec(MoteurErreur::Position);
}

double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t octets) {
  if (!trouver(handle)) return -1.0;
  return double(octets / kOctetsParTrame) / Flux::kFrequence;
}

std::uint64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double secondes) {
  if (!trouver(handle)) return MoteurEchec64;
  if (!(secondes >= 0) || secondes > 1e9) return echec(MoteurErreur::Parametre), MoteurEchec64;
  return std::uint64_t(secondes * Flux::kFrequence) * kOctetsParTrame;
}

const char* MoteurNomSortie() {
  Moteur& m = moteur();
  std::lock_guard verrou(m.mutex);
  return m.peripherique ? m.peripherique->nom() : "";
}
