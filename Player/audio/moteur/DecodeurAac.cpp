#include "DecodeurAac.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <neaacdec.h>

namespace {

// At most the samples one frame gives for each channel: 1024, doubled by SBR.
constexpr unsigned long kEchantillonsParCanalMax = 2048;
constexpr unsigned char kCanauxMax = 8;

}  // namespace

bool LireEnTeteAdts(const std::uint8_t* p, TEnTeteAdts& entete) {
  // 12 bits of sync, the ID bit, two bits of layer (always 0), then
  // "protection absent".
  if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
  const bool sansControle = (p[1] & 1) != 0;
  const int profil = p[2] >> 6;
  const int indice = (p[2] >> 2) & 0x0F;
  const int canaux = ((p[2] & 1) << 2) | (p[3] >> 6);
  const std::size_t longueur = (std::size_t(p[3] & 3) << 11) | (std::size_t(p[4]) << 3) | (p[5] >> 5);
  const int blocs = p[6] & 3;  // raw data blocks in the frame, less one
  const std::size_t tailleEnTete = sansControle ? 7 : 9;
  if (profil == 2 || indice > 11 || canaux == 0 || blocs != 0 || longueur <= tailleEnTete) return false;
  entete.Mpeg2 = (p[1] & 0x08) != 0;
  entete.Profil = profil;
  entete.IndiceFrequence = indice;
  entete.Canaux = canaux;
  entete.Longueur = longueur;
  return true;
}

bool MemeFluxAdts(const TEnTeteAdts& a, const TEnTeteAdts& b) {
  return a.Mpeg2 == b.Mpeg2 && a.Profil == b.Profil && a.IndiceFrequence == b.IndiceFrequence && a.Canaux == b.Canaux;
}

bool RessembleAdts(std::string_view debut) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(debut.data());
  const std::size_t n = debut.size();
  for (std::size_t depart = 0; depart + kOctetsEnTeteAdts <= n; ++depart) {
    TEnTeteAdts premier, second;
    if (!LireEnTeteAdts(p + depart, premier)) continue;
    const std::size_t suite = depart + premier.Longueur;
    if (suite + kOctetsEnTeteAdts <= n && LireEnTeteAdts(p + suite, second) && MemeFluxAdts(premier, second))
      return true;
  }
  return false;
}

TDecodeurAac::~TDecodeurAac() { Fermer(); }

void TDecodeurAac::Fermer() {
  if (faad_) NeAACDecClose(static_cast<NeAACDecHandle>(faad_));
  faad_ = nullptr;
}

bool TDecodeurAac::Ouvrir(const std::uint8_t* trame, std::size_t taille) {
  Fermer();
  NeAACDecHandle faad = NeAACDecOpen();
  if (!faad) throw std::bad_alloc();
  faad_ = faad;
  NeAACDecConfigurationPtr configuration = NeAACDecGetCurrentConfiguration(faad);
  configuration->outputFormat = FAAD_FMT_FLOAT;  // full scale at 1.0
  configuration->downMatrix = 1;                 // 5.1 comes as stereo
  NeAACDecSetConfiguration(faad, configuration);
  unsigned long frequence = 0;
  unsigned char canaux = 0;
  // libfaad2 reads the header only (it takes no const pointer, and writes nothing).
  if (NeAACDecInit(faad, const_cast<unsigned char*>(trame), taille, &frequence, &canaux) < 0) {
    Fermer();
    return false;
  }
  return true;
}

void TDecodeurAac::Nourrir(const std::uint8_t* octets, std::size_t taille) {
  // What is left is at most a frame and the next header: cheap to move.
  tampon_.erase(tampon_.begin(), tampon_.begin() + std::ptrdiff_t(lu_));
  lu_ = 0;
  tampon_.insert(tampon_.end(), octets, octets + taille);
}

TResultatDecodage TDecodeurAac::Decoder(std::vector<float>& trames, TFormatDecode& format) {
  while (!refuse_) {
    const std::size_t reste = tampon_.size() - lu_;
    if (reste < kOctetsEnTeteAdts) return TResultatDecodage::Besoin;
    const std::uint8_t* p = tampon_.data() + lu_;
    TEnTeteAdts entete;
    bool trame = LireEnTeteAdts(p, entete);
    if (trame && reste < entete.Longueur) return TResultatDecodage::Besoin;  // the frame's end is still to come
    const bool attendue = trame && cale_ && faad_ && MemeFluxAdts(entete, entete_);
    if (trame && !attendue) {
      // Found by searching, or the stream changed: taken once the next
      // header agrees with it.
      if (reste < entete.Longueur + kOctetsEnTeteAdts) return TResultatDecodage::Besoin;
      TEnTeteAdts suivant;
      trame = LireEnTeteAdts(p + entete.Longueur, suivant) && MemeFluxAdts(entete, suivant);
    }
    if (!trame) {
      // Not a frame: on to the next byte that could start one.
      const void* ff = std::memchr(p + 1, 0xFF, reste - 1);
      const std::size_t saut = ff ? std::size_t(static_cast<const std::uint8_t*>(ff) - p) : reste;
      lu_ += saut;
      sautes_ += saut;
      if (sautes_ > kOctetsSansTrame) refuse_ = true;
      if (std::exchange(cale_, false)) return TResultatDecodage::Erreur;
      continue;
    }
    if (!attendue && !(faad_ && MemeFluxAdts(entete, entete_))) {
      entete_ = entete;
      if (!Ouvrir(p, entete.Longueur)) {
        lu_ += entete.Longueur;
        cale_ = false;
        return TResultatDecodage::Erreur;
      }
    }
    NeAACDecFrameInfo info{};
    float* echantillons = static_cast<float*>(
        NeAACDecDecode(static_cast<NeAACDecHandle>(faad_), &info, const_cast<unsigned char*>(p), entete.Longueur));
    lu_ += entete.Longueur;
    cale_ = true;
    if (!echantillons || info.error != 0 || info.channels == 0 || info.channels > kCanauxMax ||
        info.samples > kEchantillonsParCanalMax * info.channels || info.samples % info.channels != 0)
      return TResultatDecodage::Erreur;
    sautes_ = 0;
    if (info.samples == 0) continue;  // the decoder's delay: its first frame gives nothing
    format = {int(info.samplerate), int(info.channels)};
    trames.insert(trames.end(), echantillons, echantillons + info.samples);
    return TResultatDecodage::Trames;
  }
  return TResultatDecodage::Refus;
}
