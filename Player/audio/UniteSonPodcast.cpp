// The sound unit's side of the podcast player: length, position and seeking
// of the open stream.
#include <cstdint>
#include <new>
#include <system_error>

#include "MoteurAudio.h"
#include "SautPodcast.h"
#include "UniteSon.h"

double TUniteSon::LongueurSecondes() const {
  if (fluxAudio_ == 0) return -1;
  const std::uint64_t octets = BASS_ChannelGetLength(fluxAudio_, MoteurPosition::Octets);
  if (octets == MoteurEchec64) return -1;
  return BASS_ChannelBytes2Seconds(fluxAudio_, octets);
}

double TUniteSon::PositionSecondes() const {
  if (fluxAudio_ == 0) return 0;
  const std::uint64_t octets = BASS_ChannelGetPosition(fluxAudio_, MoteurPosition::Octets);
  if (octets == MoteurEchec64) return 0;
  return BASS_ChannelBytes2Seconds(fluxAudio_, octets);
}

bool TUniteSon::PositionnerSecondes(int secondes) {
  if (fluxAudio_ == 0 || secondes < 0) return false;
  const std::uint64_t octets = BASS_ChannelSeconds2Bytes(fluxAudio_, double(secondes));
  if (octets == MoteurEchec64) return false;
  try {
    if (!sauts_) {
      TSautPodcast::TRappels rappels{[this](std::uint64_t numero) {
                                       QMetaObject::invokeMethod(
                                           this, [this, numero] { AnnoncerDecodage(numero); }, Qt::QueuedConnection);
                                     },
                                     [this](std::uint64_t numero, bool reussi) {
                                       QMetaObject::invokeMethod(
                                           this, [this, numero, reussi] { FinirSaut(numero, reussi); },
                                           Qt::QueuedConnection);
                                     }};
      sauts_ = std::make_unique<TSautPodcast>(std::move(rappels));
    }
  } catch (const std::system_error&) {
    return false;  // no thread for the jumps: refused, the thumb goes back to the real position
  } catch (const std::bad_alloc&) {
    return false;  // the same, for want of memory
  }
  sautEnCours_ = true;
  sauts_->Demander(++numeroSaut_, fluxAudio_, octets);  // abandons the jump under way
  return true;
}

void TUniteSon::AnnoncerDecodage(std::uint64_t numero) {
  if (numero != numeroSaut_ || !sautEnCours_) return;
  Q_EMIT PodcastDecodage();
}

void TUniteSon::FinirSaut(std::uint64_t numero, bool reussi) {
  if (numero != numeroSaut_ || !sautEnCours_) return;
  sautEnCours_ = false;
  Q_EMIT PodcastSautTermine(reussi);
}

void TUniteSon::AnnulerSaut() {
  if (!sautEnCours_) return;
  sautEnCours_ = false;
  ++numeroSaut_;  // its posted news are not heard
  sauts_->Annuler();
}
