// The window's timers: every one created disabled, named as the rest of
// the program knows it.
#include "FicheAmpliphonie.h"
#include "Panneau.h"

namespace {

// The timer is a child of proprietaire, which deletes it, and stays inactive until start() is
// called. The interval is in milliseconds.
QTimer* Horloge(QObject* proprietaire, const char* nom, int intervalle) {
  auto* h = new QTimer(proprietaire);
  h->setObjectName(QString::fromLatin1(nom));
  h->setInterval(intervalle);
  h->setSingleShot(false);
  // Qt's default coarse timers may be off by 5 percent, 1.5 ms on the 30 ms gear tick; precise
  // ones aim at the millisecond.
  h->setTimerType(Qt::PreciseTimer);
  return h;
}

constexpr int kDefaut = 1000;  // the timer component's own default interval

}  // namespace

void TFicheAmpliphonie::CreerHorloges() {
  HorlogeMiseAJour_ = Horloge(this, "HorlogeMiseAJour", 10000);
  HorlogeErreurConnexion = Horloge(this, "HorlogeErreurConnexion", kDefaut);
  HorlogeListeIP_ = Horloge(this, "HorlogeListeIP", 10000);
  HorlogeCheckConnectes = Horloge(this, "HorlogeCheckConnectes", kDefaut);
  HorlogeAfficheTitreArtiste = Horloge(this, "HorlogeAfficheTitreArtiste", 500);
  HorlogeSpectrum = Horloge(this, "HorlogeSpectrum", 80);
  HorlogeDemarrageAutomatique = Horloge(this, "HorlogeDemarrageAutomatique", kDefaut);
  HorlogeRelanceConnexion = Horloge(this, "HorlogeRelanceConnexion", 30000);
  HorlogeDeplacement = Horloge(this, "HorlogeDeplacement", kDefaut);
  HorlogeRoue = Horloge(this, "HorlogeRoue", 30);
  HorlogeMessageDefilant = Horloge(this, "HorlogeMessageDefilant", 150);
  HorlogeTitreArtisteDefilant = Horloge(this, "HorlogeTitreArtisteDefilant", 150);
  HorlogeTextePodcast = Horloge(this, "HorlogeTextePodcast", 150);
  HorlogePodcast = Horloge(this, "HorlogePodcast", 200);

  // Of these timers, the gear's is the one connected here. panneau_ is read at each tick, not now,
  // so the panel has to exist before this timer is started.
  connect(HorlogeRoue, &QTimer::timeout, this, [this] { panneau_->HorlogeRoueTimer(); });
}
