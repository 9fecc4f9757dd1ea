#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ModuleFFmpeg.h"
#include "MoteurAudio.h"

struct TReseau;
struct TDecodage;
class TSourceHttp;
enum class TFinHttp;

// One network stream. Its own thread connects, demuxes, decodes and
// resamples into a ring buffer of 44100 Hz stereo 16-bit frames; the output
// thread pulls from that buffer. The ICY headers and the latest metadata
// packet are kept, and a change of the packet runs the metadata callbacks on
// the stream's thread.
class TFlux : public std::enable_shared_from_this<TFlux>, private IHoteModule {
 public:
  static constexpr int kFrequence = 44100;

  struct TReglages {
    int DelaiMs = 2000;         // network time-out
    int TamponMs = 5000;        // size of the ring buffer
    int PrechargementPct = 75;  // fill required before Ouvrir() returns
  };

  // Connects and pre-buffers, blocking. nullptr on failure, with the error in
  // erreur; MoteurErreur::Annulee when `annulation` (optional) was triggered.
  static std::shared_ptr<TFlux> Ouvrir(const std::string& adresse, const TReglages& reglages, std::uint32_t handle,
                                       int& erreur, TAnnulationOuverture* annulation = nullptr);

  TFlux(const TReglages& reglages, std::uint32_t handle);
  ~TFlux();
  TFlux(const TFlux&) = delete;
  TFlux& operator=(const TFlux&) = delete;

  // Stops the thread (joins it, unless called from the stream's own thread).
  void Fermer();
  // Stops the thread without waiting for it: it ends by itself, holding the
  // stream until then. For a stream never handed out.
  void Lacher();

  std::uint32_t Handle() const { return handle_; }

  // Output thread: adds up to `nombre` frames, gain applied, into `mix`.
  void Tirer(float* mix, std::size_t nombre);

  bool Actif() const;  // playing and not ended: the output pulls from it
  bool Jouer();        // false when the stream has ended
  void Pause();
  std::uint32_t Etat() const;

  void DefinirVolume(float v) { volume_.store(v); }
  float Volume() const { return volume_.load(); }
  // The gain the mix applies: the volume itself, or its share of a gain the
  // sound server applies after the mix.
  void DefinirGainMix(float g) { gainMix_.store(g); }

  std::string TagIcy() const;              // "line\0line\0\0", empty when no header
  bool TagMeta(std::string& texte) const;  // false when no metadata arrived
  std::uint32_t AjouterSync(MoteurRappelSync rappel, void* utilisateur);

  // The last 2048 frames pulled, before the volume, as a mono mix.
  void HistoriqueMono(float* sortie) const;
  // The peak (largest |sample| of either channel, before the volume) of the
  // frames pulled since the previous call, silence given for frames the
  // buffer lacked included; when nothing was pulled meanwhile (paused, held,
  // ended), the previous answer. For one reader.
  float CreteDepuisLecture();

  std::int64_t LongueurTrames() const { return longueurTrames_; }  // -1 for a live stream
  std::int64_t PositionTrames() const;
  // Jump; needs a server that allows ranges. Returns once the first frames
  // of the new place are decoded (or the stream ended there), within two
  // network time-outs and a second. When it succeeds the stream is held: the
  // output plays silence from it and takes none of its frames until
  // Relacher(), so that the output can first drop what it queued from the
  // old place.
  bool Sauter(std::int64_t trame, TAnnulationOuverture* annulation = nullptr);
  void Relacher();
  // Decodes and discards up to the frame (forward only), while decoding
  // makes progress (a network stalled for a time-out gives up) and at most
  // kDelaisDecodage network time-outs in all; a position not reached leaves
  // the stream playing from where decoding got to.
  bool DecoderJusqua(std::int64_t trame, TAnnulationOuverture* annulation = nullptr);
  // Both calls wait on the caller's thread; `annulation` (optional) ends the
  // wait at once from another thread, the call then failing. One such call
  // at a time per stream.
  static constexpr int kDelaisDecodage = 10;

 private:
  struct TSync {
    std::uint32_t Id;
    MoteurRappelSync Rappel;
    void* Utilisateur;
  };

  void Executer(std::string adresse);
  // The default path: libcurl, the ICY reader and the engine's own decoders.
  // False when the content is none of theirs (FFmpeg then opens it).
  bool LireParHttp(const std::string& adresse);
  // A live connection that ended, asked for again while its server may come back.
  struct TGuerison {
    bool EnCours = false;
    std::chrono::steady_clock::time_point Fin;
  };
  static constexpr std::chrono::milliseconds kPauseGuerison{250};
  static constexpr std::chrono::seconds kFenetreGuerison{10};
  static constexpr std::chrono::seconds kDureeGuerie{30};
  bool Guerir(TFinHttp fin, std::chrono::steady_clock::time_point debutConnexion, TGuerison& g);
  bool RecevoirReponse(const struct TReponseHttp& reponse, bool premiere);
  bool RecevoirCorps(std::string_view bloc);
  bool DecoderDisponible();
  void ConvertirEtPousser(const float* trames, std::size_t nombre, int frequence, int canaux);
  std::int64_t PlacerSaut();  // the jump asked for: the byte to read from, -1 when it failed
  bool SautDemande() const;
  // The FFmpeg module, for content none of the engine's decoders takes.
  void LireParModule(const std::string& adresse);
  void Boucle();
  // IHoteModule: the module's stream hands its results here (stream thread).
  bool Echu() const override;  // stopped, or the network deadline passed
  void Armer(int ms) override;
  bool Arrete() const override;
  void DefinirEnTetesIcy(const std::string& lignes) override;
  void AnnoncerMeta(std::string brut) override;
  void Pousser(const float* trames, std::size_t nombre) override;
  void TraiterSaut();
  void Terminer(int erreur);
  void Abandonner();          // any thread: the thread stops, an Ouvrir waiting for it returns
  void Relancer();            // throws what a metadata callback threw inside C code
  void AbandonnerPosition();  // any thread: the caller waiting in Sauter or DecoderJusqua returns

  const TReglages reglages_;
  const std::uint32_t handle_;
  const std::size_t capacite_;   // frames
  std::size_t cible_ = 1;        // pre-buffer target, frames
  std::size_t seuilReveil_ = 1;  // free frames that wake a decoder waiting on a full buffer
  std::int64_t longueurTrames_ = -1;
  bool positionnable_ = false;  // the server allows ranges

  std::unique_ptr<TReseau> reseau_;               // stream thread only
  std::unique_ptr<TDecodage> decodage_;           // stream thread only
  const std::unique_ptr<TSourceHttp> source_;     // Lire on the stream thread; Reveiller from any
  std::chrono::steady_clock::time_point depart_;  // stream thread only
  std::thread fil_;
  std::atomic<bool> arreter_{false};
  std::atomic<std::int64_t> echeance_{0};  // steady clock, ns
  // Paused: the network has no deadline (a muted stream that trickles or
  // stalls harms no one); it is armed again when playing resumes.
  std::atomic<bool> enPause_{false};
  std::atomic<float> volume_{1.0f};
  std::atomic<float> gainMix_{1.0f};

  // --- protected by mutex_
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::int16_t> anneau_;  // stereo frames, 16-bit (see VersAnneau)
  std::size_t lecture_ = 0;           // frame index of the oldest frame
  std::size_t remplissage_ = 0;       // frames held
  std::int64_t positionLue_ = 0;      // frames pulled by the output, in stream frames
  std::int64_t trameDecodee_ = 0;     // next decoded frame, in stream frames
  std::int64_t aJeter_ = 0;           // decoded frames to discard (decode up to)
  bool pret_ = false;
  bool echec_ = false;
  int erreur_ = 0;
  bool fin_ = false;      // the network side ended (end of file or error)
  bool termine_ = false;  // ended and drained
  bool attente_ = false;  // playing with an empty buffer
  bool decodeurEnAttente_ = false;
  std::uint32_t etat_ = MoteurEtat::Arrete;
  bool sautDemande_ = false;
  std::int64_t sautCible_ = 0;
  bool sautFait_ = false;
  bool sautReussi_ = false;
  bool sautEnCours_ = false;                         // the stream's thread is placing the demuxer (TraiterSaut)
  std::uint64_t abandonsPosition_ = 0;               // AbandonnerPosition calls so far
  bool retenu_ = false;                              // after a jump, until Relacher()
  std::chrono::steady_clock::time_point debutSaut_;  // the diagnostics' stages of a jump
  std::string icy_;
  std::string meta_;
  bool aMeta_ = false;
  std::vector<TSync> syncs_;
  std::vector<float> historique_;  // 2048 stereo frames, circular
  std::size_t historiqueDebut_ = 0;
  float crete_ = 0.0f;  // peak of the frames pulled since CreteDepuisLecture
  bool tireDepuisLecture_ = false;
  float creteLue_ = 0.0f;  // the last answer of CreteDepuisLecture
  bool reprise_ = true;    // set by Jouer, taken by the output's next pull

  // --- output thread only
  std::vector<float> copie_;
  float volumeApplique_ = 1.0f;
};
