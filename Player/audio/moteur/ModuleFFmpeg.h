#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The optional FFmpeg module (ampliphonie-ffmpeg.so): the engine loads it
// with dlopen only for a stream whose content none of its own decoders
// takes. It opens its own connection with FFmpeg (format, codec and
// protocol whitelists; certificates verified) and hands 44100 Hz stereo
// float frames to the engine. Everything runs on the stream's thread.

// The engine's side of one stream.
class IHoteModule {
 public:
  // The network deadline passed, or the stream is stopping: a wait ends.
  virtual bool Echu() const = 0;
  // The deadline of the next network wait, from now.
  virtual void Armer(int ms) = 0;
  virtual bool Arrete() const = 0;  // the stream is stopping
  // The icy-* response headers, "name: value" lines.
  virtual void DefinirEnTetesIcy(const std::string& lignes) = 0;
  // A metadata block as received; may throw (the listener's callback).
  virtual void AnnoncerMeta(std::string brut) = 0;
  // Decoded frames; blocks while the buffer is full.
  virtual void Pousser(const float* trames, std::size_t nombre) = 0;

 protected:
  ~IHoteModule() = default;
};

class IFluxModule {
 public:
  virtual ~IFluxModule() = default;

  struct TOuverture {
    int Erreur = 0;  // a MoteurErreur; 0 when open
    std::int64_t LongueurTrames = -1;
    bool Positionnable = false;
  };
  virtual TOuverture Ouvrir(const std::string& adresse, int delaiMs) = 0;

  enum class TLecture { Suite, Fin, Refus };
  // Reads and decodes one packet. Fin: the end or a network error; Refus:
  // audio the engine cannot play.
  virtual TLecture Lire() = 0;
  // Hands over what the decoder still holds (the stream ended).
  virtual void Vider() = 0;
  // Places the reading at a 44100 Hz frame (or before it); false when it could not.
  virtual bool Placer(std::int64_t trame) = 0;
};

// The module's one exported function.
inline constexpr const char* kSymboleModuleFFmpeg = "amp_creer_flux_ffmpeg";
using TCreerFluxModule = IFluxModule* (*)(IHoteModule& hote);
inline constexpr const char* kNomModuleFFmpeg = "ampliphonie-ffmpeg.so";
