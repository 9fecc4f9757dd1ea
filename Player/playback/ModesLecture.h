#pragma once
#include <QString>

// The playback modes the window shows (play, pause and stop pictures, the
// spectrum, the tray menu's captions).
enum class TModeLecture {
  DirectEnCours = 0,
  PodcastEnCours = 1,
  DirectMuet = 2,
  PodcastEnPause = 3,
  Arrete = 4,
};

// What the window shows of playback, as the modes and the commands leave it:
// the pictures ImagePlay, ImagePause, ImageStop (always shown; reactive with
// the hand cursor), ImagePodcastPlay and ImagePodcastPause, the spectrum's
// visibility, and the tray menu's items MenuPlayPause and MenuStop (images
// by their index in ImageList4). The values at creation are the window's.
struct TAffichageLecture {
  bool PlayVisible = true;
  bool PlayReactive = true;
  bool PauseVisible = false;
  bool PauseReactive = true;
  bool StopReactive = false;
  bool PodcastPlayVisible = false;
  bool PodcastPlayReactive = true;
  bool PodcastPauseVisible = false;
  bool PodcastPauseReactive = true;
  bool SpectreVisible = true;
  QString MenuPlayPause = QStringLiteral("Ecouter en direct");
  int ImageMenuPlayPause = 1;
  QString MenuStop = QStringLiteral("Arrêter");
  int ImageMenuStop = 5;
  bool MenuStopActif = false;
  bool operator==(const TAffichageLecture&) const = default;
};

// What a mode change depends on besides the mode.
struct TContexteMode {
  bool PodcastEnCours = false;  // the open stream is a podcast that started
  bool RelanceEnMuet = false;   // the connection leaves the stream muted
  bool PodcastChoisi = false;   // a podcast is chosen in the list
};

// ChangerModeLecture's decision, pure: what `affichage` becomes in `mode`.
// A live mode while a podcast plays, or a podcast mode without one, does
// not apply: false, and `affichage` is left as it is.
bool AppliquerModeLecture(TAffichageLecture& affichage, TModeLecture mode, const TContexteMode& contexte);
