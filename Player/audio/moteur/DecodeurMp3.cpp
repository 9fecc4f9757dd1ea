/*
 * Wraps a libmpg123 handle in feed mode: Nourrir hands it bytes, and Decoder pulls out one frame
 * of float samples at a time. format_ carries the last announced format from one Decoder call to
 * the next, as libmpg123 signals it only when it changes.
 */
#include "DecodeurMp3.h"

#include <cstring>
#include <mutex>
#include <new>

#include <mpg123.h>

TDecodeurMp3::TDecodeurMp3(std::int64_t tailleOctets) {
  static std::once_flag initialise;
  std::call_once(initialise, [] { mpg123_init(); });
  int erreur = MPG123_OK;
  mpg_ = mpg123_new(nullptr, &erreur);
  if (!mpg_) throw std::bad_alloc();
  // Quiet (a damaged stream is the network's, not worth a line on stderr);
  // a jump beyond what was read is placed by the table of contents or the
  // bit rate rather than by reading everything up to it.
  mpg123_param(mpg_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FUZZY, 0.0);
  // Float samples at whatever rate and channel count the stream has.
  mpg123_format_none(mpg_);
  const long* frequences = nullptr;
  std::size_t nombre = 0;
  mpg123_rates(&frequences, &nombre);
  for (std::size_t i = 0; i < nombre; ++i)
    mpg123_format(mpg_, frequences[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(mpg_) != MPG123_OK) {
    // The destructor does not run when a constructor throws, so the handle is freed here.
    mpg123_delete(mpg_);
    throw std::bad_alloc();
  }
  if (tailleOctets > 0) mpg123_set_filesize(mpg_, off_t(tailleOctets));
}

TDecodeurMp3::~TDecodeurMp3() { mpg123_delete(mpg_); }

void TDecodeurMp3::Nourrir(const std::uint8_t* octets, std::size_t taille) {
  if (taille > 0 && mpg123_feed(mpg_, octets, taille) != MPG123_OK) throw std::bad_alloc();
}

TResultatDecodage TDecodeurMp3::Decoder(std::vector<float>& trames, TFormatDecode& format) {
  for (;;) {
    off_t numero = 0;
    unsigned char* audio = nullptr;
    std::size_t octets = 0;
    const int resultat = mpg123_decode_frame(mpg_, &numero, &audio, &octets);
    // This result brings no samples: the format is noted and the loop asks again for the frame
    // itself.
    if (resultat == MPG123_NEW_FORMAT) {
      long frequence = 0;
      int canaux = 0, encodage = 0;
      mpg123_getformat(mpg_, &frequence, &canaux, &encodage);
      format_ = {int(frequence), canaux};
      continue;
    }
    if (resultat == MPG123_NEED_MORE || resultat == MPG123_DONE) return TResultatDecodage::Besoin;
    if (resultat != MPG123_OK) return TResultatDecodage::Erreur;
    format = format_;
    if (octets == 0 || format_.Canaux <= 0) continue;
    // A stereo frame of 1152 samples per channel is 9216 bytes, so 2304 floats. They are copied
    // out because audio points into libmpg123's own buffer, which later decoding reuses.
    const std::size_t echantillons = octets / sizeof(float);
    const std::size_t avant = trames.size();
    trames.resize(avant + echantillons);
    std::memcpy(trames.data() + avant, audio, echantillons * sizeof(float));
    return TResultatDecodage::Trames;
  }
}

std::int64_t TDecodeurMp3::Longueur() const {
  const off_t longueur = mpg123_length(mpg_);
  // Zero and libmpg123's negative error codes both come out as unknown.
  return longueur > 0 ? std::int64_t(longueur) : -1;
}

std::int64_t TDecodeurMp3::PreparerSaut(std::int64_t trame, std::int64_t& atteinte) {
  off_t entree = 0;
  const off_t place = mpg123_feedseek(mpg_, off_t(trame), SEEK_SET, &entree);
  // place is the frame decoding will resume at, which can differ from trame, and entree the input
  // byte to feed from. On failure atteinte is left untouched.
  if (place < 0 || entree < 0) return -1;
  atteinte = std::int64_t(place);
  return std::int64_t(entree);
}
