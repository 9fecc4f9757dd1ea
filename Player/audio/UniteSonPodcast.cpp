// The sound unit's side of the podcast player: length, position and seeking
// of the open stream.
#include <cstdint>

#include "MoteurAudio.h"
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

bool TUniteSon::PositionnerSecondes(int secondes, bool decoder) {
  if (fluxAudio_ == 0 || secondes < 0) return false;
  const std::uint64_t octets = BASS_ChannelSeconds2Bytes(fluxAudio_, double(secondes));
  if (octets == MoteurEchec64) return false;
  const std::uint32_t mode = decoder ? MoteurPosition::Octets | MoteurPosition::DecoderJusqua : MoteurPosition::Octets;
  return BASS_ChannelSetPosition(fluxAudio_, octets, mode);
}
