/*
 * Translates a playback mode into the pictures, the spectrum's visibility and the tray menu
 * captions to show. Each case writes just the fields its mode decides and leaves the others as
 * they were, so the result depends on the modes applied before as well as on the last one. A case
 * that does not fit the open stream returns before its first write.
 */
#include "ModesLecture.h"

bool AppliquerModeLecture(TAffichageLecture& a, TModeLecture mode, const TContexteMode& contexte) {
  const bool podcast = contexte.PodcastEnCours;
  auto menuStop = [&a](const QString& legende) {
    a.MenuStop = legende;
    a.ImageMenuStop = 3;
    a.MenuStopActif = true;
  };
  switch (mode) {
    case TModeLecture::DirectEnCours:
      if (podcast) return false;
      a.PlayVisible = false;
      // Connected but muted: the window offers Play again, undoing the line above. PauseVisible
      // keeps its earlier value.
      if (contexte.RelanceEnMuet) {
        a.SpectreVisible = false;
        a.PlayVisible = true;
        a.PlayReactive = true;
        a.MenuPlayPause = QStringLiteral("Ecouter en direct");
        a.ImageMenuPlayPause = 1;
      } else {
        a.SpectreVisible = true;
        a.PauseVisible = true;
        a.PauseReactive = true;
        a.MenuPlayPause = QStringLiteral("Pause (muet)");
        a.ImageMenuPlayPause = 2;
      }
      menuStop(QStringLiteral("Arrêter la radio"));
      a.StopReactive = true;
      return true;
    case TModeLecture::PodcastEnCours:
      if (!podcast) return false;
      a.PodcastPlayVisible = false;
      a.SpectreVisible = true;
      a.PodcastPauseVisible = true;
      a.PodcastPauseReactive = true;
      a.MenuPlayPause = QStringLiteral("Pause (podcast)");
      a.ImageMenuPlayPause = 2;
      menuStop(QStringLiteral("Arrêter le podcast"));
      return true;
    // The paused modes change only the Stop caption; its image and enabled state stay as the
    // playing mode set them through menuStop.
    case TModeLecture::DirectMuet:
      if (podcast) return false;
      a.SpectreVisible = false;
      a.PauseVisible = false;
      a.PlayVisible = true;
      a.MenuPlayPause = QStringLiteral("Ecouter en direct");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter la radio");
      return true;
    case TModeLecture::PodcastEnPause:
      if (!podcast) return false;
      a.SpectreVisible = false;
      a.PodcastPauseVisible = false;
      a.PodcastPlayVisible = true;
      a.MenuPlayPause = QStringLiteral("Ecouter le podcast");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter le podcast");
      return true;
    // Stopping applies whether or not a podcast is open, and leaves SpectreVisible alone.
    case TModeLecture::Arrete:
      a.MenuPlayPause = QStringLiteral("Ecouter en direct");
      a.ImageMenuPlayPause = 1;
      a.MenuStop = QStringLiteral("Arrêter");
      a.ImageMenuStop = 5;
      a.MenuStopActif = false;
      a.StopReactive = false;
      a.PauseVisible = false;
      a.PodcastPauseVisible = false;
      a.PlayVisible = true;
      a.PodcastPlayVisible = contexte.PodcastChoisi;
      return true;
  }
  return false;
}
