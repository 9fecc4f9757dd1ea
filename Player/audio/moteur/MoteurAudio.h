#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

// The audio engine: network streams (HTTP with ICY metadata), decoding,
// output to PulseAudio or to a null output paced by the clock, and the
// spectrum. The program calls it through these functions, which keep the
// names and the contract of the audio library it was first written for.
//
// Handles are 32-bit values that are never reused: a stale or zero handle is
// harmless everywhere (the call fails with MoteurErreur::Handle). Positions
// and lengths are byte counts of the engine's sample format: 44100 Hz,
// stereo, 32-bit float (8 bytes per frame).
//
// Every function may be called from any thread; the program calls them from
// its main thread, and the metadata callbacks run on the stream's own
// network thread.

namespace MoteurOption {
inline constexpr std::uint32_t DelaiReseau = 11;    // network time-out, ms
inline constexpr std::uint32_t TamponReseau = 12;   // network buffer, ms (0 gets 100)
inline constexpr std::uint32_t Prechargement = 15;  // pre-buffer before playback, percent
}  // namespace MoteurOption

namespace MoteurEtat {
inline constexpr std::uint32_t Arrete = 0;
inline constexpr std::uint32_t Joue = 1;
inline constexpr std::uint32_t Attente = 2;  // playing, buffer empty
inline constexpr std::uint32_t Pause = 3;
}  // namespace MoteurEtat

namespace MoteurTag {
inline constexpr std::uint32_t Icy = 4;   // icy-* response headers
inline constexpr std::uint32_t Meta = 5;  // latest metadata packet
}  // namespace MoteurTag

namespace MoteurAttribut {
inline constexpr std::uint32_t Volume = 2;
}

namespace MoteurSync {
inline constexpr std::uint32_t Meta = 4;
}

namespace MoteurDonnees {
inline constexpr std::uint32_t Fft2048 = 0x80000003;
}

namespace MoteurPosition {
inline constexpr std::uint32_t Octets = 0;
inline constexpr std::uint32_t DecoderJusqua = 0x20000000;
}  // namespace MoteurPosition

namespace MoteurErreur {
inline constexpr int Aucune = 0;
inline constexpr int Memoire = 1;
inline constexpr int Ouverture = 2;  // the address could not be opened
inline constexpr int Handle = 5;
inline constexpr int Format = 6;  // no audio that the engine can decode
inline constexpr int Position = 7;
inline constexpr int Init = 8;  // BASS_Init was not called
inline constexpr int DejaInit = 14;
inline constexpr int Parametre = 20;
inline constexpr int Indisponible = 37;
inline constexpr int DelaiDepasse = 40;
inline constexpr int Annulee = 100;  // the engine's own: the opening was cancelled
inline constexpr int Inconnue = -1;
}  // namespace MoteurErreur

inline constexpr std::uint64_t MoteurEchec64 = ~std::uint64_t{0};
inline constexpr std::uint32_t MoteurEchec32 = ~std::uint32_t{0};

using MoteurRappelTelechargement = void (*)(const void* tampon, std::uint32_t longueur, void* utilisateur);
// A metadata callback gets the new packet itself (zero-terminated, as
// BASS_ChannelGetTags(MoteurTag::Meta) gives it, valid during the call), so
// that it needs no second look-up of the stream.
using MoteurRappelSync = void (*)(std::uint32_t sync, std::uint32_t canal, const char* texte, void* utilisateur);

// Opens the output: device -1 is the default sound server (PulseAudio), with
// the null output where no server answers within two seconds, until it
// answers again; device 0 is the null output. The window handle is not used.
bool BASS_Init(int peripherique, std::uint32_t frequence, std::uint32_t options, void* fenetre,
               const void* classe = nullptr);
// Releases every stream and the output.
bool BASS_Free();
// Settings that apply to streams created afterwards.
bool BASS_SetConfig(std::uint32_t option, std::uint32_t valeur);
std::uint32_t BASS_GetConfig(std::uint32_t option);

// Blocks until connected and pre-buffered; 0 on failure (see BASS_ErrorGetCode):
// MoteurErreur::Format for a sample rate outside real audio, Ouverture for an
// HTTPS server whose certificate does not check out.
std::uint32_t BASS_StreamCreateURL(const char* adresse, std::uint32_t decalage, std::uint32_t options,
                                   MoteurRappelTelechargement rappel, void* utilisateur);
bool BASS_StreamFree(std::uint32_t handle);

// Lets another thread abandon openings. Once Annuler() has been called, the
// opening in progress through this object (if any) is interrupted at once:
// MoteurStreamCreateURLAnnulable returns 0 with MoteurErreur::Annulee
// without waiting for the stream's thread, whose network wait ends within
// the network wait's own polling (about a tenth of a second; a host
// name still being resolved holds the thread until the resolver answers,
// and the thread then ends by itself); every later opening through it fails
// at once the same way. The object must outlive the openings made through it.
class TAnnulationOuverture {
 public:
  TAnnulationOuverture() = default;
  TAnnulationOuverture(const TAnnulationOuverture&) = delete;
  TAnnulationOuverture& operator=(const TAnnulationOuverture&) = delete;

  void Annuler();  // any thread; returns at once
  bool Annulee() const;

  // The engine's side: the opening in progress hooks its interruption here
  // (false when already cancelled), and unhooks it before it returns.
  bool Accrocher(std::function<void()> interrompre);
  void Decrocher();

 private:
  mutable std::mutex mutex_;  // taken before a stream's own lock, never after it
  bool annulee_ = false;
  std::function<void()> interrompre_;
};

// BASS_StreamCreateURL that `annulation` can abandon from another thread.
// An opening that succeeds is still the caller's to free, even when
// Annuler() came just after it.
std::uint32_t MoteurStreamCreateURLAnnulable(const char* adresse, std::uint32_t decalage, std::uint32_t options,
                                             TAnnulationOuverture& annulation);

bool BASS_ChannelPlay(std::uint32_t handle, bool recommencer);
bool BASS_ChannelPause(std::uint32_t handle);
std::uint32_t BASS_ChannelIsActive(std::uint32_t handle);

bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attribut, float valeur);
bool BASS_ChannelGetAttribute(std::uint32_t handle, std::uint32_t attribut, float* valeur);

// The text stays valid until the same thread asks for the same tag again.
const char* BASS_ChannelGetTags(std::uint32_t handle, std::uint32_t type);
std::uint32_t BASS_ChannelSetSync(std::uint32_t handle, std::uint32_t type, std::uint64_t parametre,
                                  MoteurRappelSync rappel, void* utilisateur);

// Fft2048 fills 1024 floats with |X| * 2 / N of the samples being played
// (mono mix, Hann window, before the volume attribute).
std::uint32_t BASS_ChannelGetData(std::uint32_t handle, void* tampon, std::uint32_t longueur);
// The peak (largest |sample| of either channel, 0..1 and beyond for a loud
// stream, before the volume attribute) of what was played since the previous
// call for this handle; when nothing was played meanwhile (paused, ended),
// the previous answer. A cheap "is there sound" for one reader, beside the
// FFT; -1 for a bad handle.
float MoteurCreteDepuisLecture(std::uint32_t handle);
// The error of the calling thread's last call.
int BASS_ErrorGetCode();

std::uint64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode);
std::uint64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode);
// Blocks its caller: a jump (Octets) until the first frames of the new place
// are decoded, within two network time-outs and a second; decoding up to the
// position (Octets | DecoderJusqua) while it makes progress, at most ten
// network time-outs in all. One call at a time per stream.
bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t position, std::uint32_t mode);
// BASS_ChannelSetPosition that `annulation` can abandon from another thread:
// the call returns false at once with MoteurErreur::Annulee (a jump whose
// seek already started still lands there; decoding stops where it got to).
// One TAnnulationOuverture per call.
bool MoteurChannelSetPositionAnnulable(std::uint32_t handle, std::uint64_t position, std::uint32_t mode,
                                       TAnnulationOuverture& annulation);
double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t octets);
std::uint64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double secondes);

// Name of the output in use: "pulse", "nulle", or "" before BASS_Init.
const char* MoteurNomSortie();
