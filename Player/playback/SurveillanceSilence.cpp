#include "SurveillanceSilence.h"

#include "Horloge.h"

namespace {
constexpr double kSilenceAvantRelanceMs = 5000;
}

TSurveillanceSilence::TSurveillanceSilence(ISonLecture& son, QObject* parent)
    : QObject(parent), son_(son), horlogeSpectrum_(CreerHorloge(this, "HorlogeSpectrum", kIntervalleMs)) {
  setObjectName(QStringLiteral("SurveillanceSilence"));
  connect(horlogeSpectrum_, &QTimer::timeout, this, &TSurveillanceSilence::HorlogeSpectrumTimer);
}

void TSurveillanceSilence::Demarrer() { horlogeSpectrum_->start(); }

void TSurveillanceSilence::DefinirAffichage(bool spectreVisible, bool playVisible) {
  spectreVisible_ = spectreVisible;
  playVisible_ = playVisible;
}

void TSurveillanceSilence::DefinirFenetreMontree(bool montree) {
  fenetreMontree_ = montree;
  // Hidden, the watchdog reads whether there was sound since its previous
  // reading: what was played while the spectrum was drawn is not counted.
  if (!montree && son_.FluxAudio() != 0) son_.SonDepuisLecture();
  ChangerSpectreActif(montree && son_.FluxAudio() != 0);
  // The silent ticks counted so far keep their duration at the new pace;
  // shown again, the next tick comes within 80 ms (an active timer restarts).
  const int ancien = horlogeSpectrum_->interval();
  const int nouveau = montree ? kIntervalleMs : kIntervalleCacheMs;
  if (nouveau == ancien) return;
  ticksSilencieux_ = ticksSilencieux_ * ancien / nouveau;
  horlogeSpectrum_->setInterval(nouveau);
}

void TSurveillanceSilence::ChangerSpectreActif(bool actif) {
  if (actif == spectreActif_) return;
  spectreActif_ = actif;
  Q_EMIT SpectreActifChange(actif);
}

void TSurveillanceSilence::Reprendre() {
  if (!suspendue_) return;
  suspendue_ = false;
  horlogeSpectrum_->start();
}

void TSurveillanceSilence::DefinirEnLigne(bool enLigne) { enLigne_ = enLigne; }

void TSurveillanceSilence::HorlogeSpectrumTimer() {
  const bool ouvert = son_.FluxAudio() != 0;
  ChangerSpectreActif(fenetreMontree_ && ouvert);
  // The levels are read once, for the drawing when it shows, and the
  // watchdog judges them. When nothing is drawn (the window hidden in the
  // notification area, most of a long listening session) the watchdog only
  // needs to know whether there was sound: the engine tells it from the
  // samples it plays, without the spectrum's FFT.
  if (ouvert && spectreActif_ && spectreVisible_) {
    son_.LireSpectre(niveaux_);
    Q_EMIT SpectreLu(niveaux_);
    sonEntendu_ = niveaux_[0] != 0;
  } else if (ouvert && !playVisible_) {  // a live stream that should be heard
    sonEntendu_ = son_.SonDepuisLecture();
  }
  if (Surveiller()) return;  // the timer starts again with Reprendre
  // It runs on, periodic: stopping and starting it at each tick would
  // unregister and register it again 12 times a second for nothing.
  if (!horlogeSpectrum_->isActive() && !suspendue_) horlogeSpectrum_->start();
}

// True when a reconnection was asked for.
bool TSurveillanceSilence::Surveiller() {
  // Stopped, muted or podcast; or offline, where no reconnection can succeed.
  if (son_.FluxAudio() == 0 || playVisible_ || !enLigne_) {
    ticksSilencieux_ = 0;
    return false;
  }
  const bool actif = son_.SonActif();
  if (son_.VolumeCanal() == 0 && actif) return false;  // faded out: nothing to judge
  if (sonEntendu_) {
    ticksSilencieux_ = 0;
    tagSpectre_ = 0;
  } else if (tagSpectre_ == 0) {
    ++ticksSilencieux_;
  }
  if (ticksSilencieux_ <= kSilenceAvantRelanceMs / horlogeSpectrum_->interval() && actif) return false;
  if (!actif) ChangerSpectreActif(false);
  tagSpectre_ = 1;  // no new count until sound has been heard again
  ticksSilencieux_ = 0;
  // Off until the reconnection ends, whether the receiver runs it now or later.
  suspendue_ = true;
  horlogeSpectrum_->stop();
  Q_EMIT RelanceDemandee();
  return true;
}
