#pragma once
// The sound unit as the playback room sees it: a live stream or a podcast,
// playing or not, a channel volume, and levels of the test's choosing.
#include "SonLecture.h"

class SonLectureFactice : public ISonLecture {
 public:
  std::uint32_t FluxAudio() const override { return flux; }
  bool PodcastEnCours() const override { return podcast; }
  bool ConnexionEnCours() const override { return connexion; }
  bool ArretEnCours() const override { return arret; }
  bool SonActif() const override { return flux != 0 && actif; }
  float VolumeCanal() const override { return flux != 0 ? volume : 0; }
  bool LireSpectre(TSpectre& Sortie) override {
    ++lectures;
    Sortie.fill(0);
    if (flux == 0) return false;
    Sortie[1] = niveau;
    Sortie[0] = niveau;
    return niveau != 0;
  }
  bool SonDepuisLecture() override {
    ++lecturesSon;
    return flux != 0 && niveau != 0;
  }

  std::uint32_t flux = 0;
  bool podcast = false;
  bool connexion = false;  // under way, or waiting for the stop's end
  bool arret = false;      // a stop fades out
  bool actif = false;
  float volume = 0;
  float niveau = 0;
  int lectures = 0;
  int lecturesSon = 0;
};
