#pragma once
#include <QObject>

#include "SonLecture.h"

class QTimer;

// The spectrum's tick and the silence watchdog, a part of the playback room.
//
// Owns HorlogeSpectrum (80 ms; 400 ms while the window is hidden). Each tick
// reads the levels once when the spectrum is drawn and announces them
// (SpectreLu), then judges them; while nothing is drawn it only asks the
// unit whether there was sound, without the spectrum's FFT. A live stream
// that should be heard (the Play picture hidden) and that stays silent at
// audible volume for about 5 seconds, or whose channel stopped, is to be
// reconnected: the watchdog stops its timer and asks for it (RelanceDemandee),
// and no new silence is counted until sound has been heard again. The
// playback room calls Reprendre when the reconnection has ended. While the
// machine is offline nothing is judged: a reconnection could not succeed,
// and the network's return reconnects the stream at once.
//
// Main thread only.
class TSurveillanceSilence : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool SpectreActif READ SpectreActif NOTIFY SpectreActifChange)
 public:
  explicit TSurveillanceSilence(ISonLecture& son, QObject* parent = nullptr);

  static constexpr int kIntervalleMs = 80;
  // Hidden in the notification area nothing is drawn, and the watchdog alone
  // needs the ticks: five times fewer wake-ups for a long listening session.
  // The engine's answer covers every sample played since the previous tick,
  // so no sound falls between two of them; silence is still judged after
  // about 5 seconds (the 13th silent tick, 5.2 s) and a stopped channel
  // within 0.4 s.
  static constexpr int kIntervalleCacheMs = 400;

  // The spectrum's enabled state (it draws), and the silent ticks counted.
  bool SpectreActif() const { return spectreActif_; }
  int TicksSilencieux() const { return ticksSilencieux_; }
  // A reconnection it asked for has not ended yet (its timer is off).
  bool Suspendue() const { return suspendue_; }
  bool EnLigne() const { return enLigne_; }

 public Q_SLOTS:
  void Demarrer();
  // What the window shows: the spectrum (the mode shows it) and the Play
  // picture (shown: stopped, muted or a podcast, nothing to watch).
  void DefinirAffichage(bool spectreVisible, bool playVisible);
  // The window is shown (true) or hidden (false): the spectrum draws only
  // while the window is shown and a stream is open.
  void DefinirFenetreMontree(bool montree);
  // The reconnection asked by RelanceDemandee has ended: the ticks go on.
  void Reprendre();
  // The network can reach the station (true) or the machine is offline.
  void DefinirEnLigne(bool enLigne);
  void HorlogeSpectrumTimer();

 Q_SIGNALS:
  void SpectreActifChange(bool actif);
  // The levels read at a tick, announced before the watchdog judges them.
  void SpectreLu(const TSpectre& niveaux);
  void RelanceDemandee();

 private:
  bool Surveiller();
  void ChangerSpectreActif(bool actif);

  ISonLecture& son_;
  QTimer* horlogeSpectrum_;
  bool spectreVisible_ = true;
  bool playVisible_ = true;
  TSpectre niveaux_{};
  bool sonEntendu_ = false;  // the last reading: levels not all 0, or sound played
  bool fenetreMontree_ = true;
  bool spectreActif_ = false;
  bool suspendue_ = false;
  bool enLigne_ = true;
  int ticksSilencieux_ = 0;
  int tagSpectre_ = 0;  // 1: no silence counted until sound is heard again
};
