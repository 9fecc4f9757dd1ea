/*
 * Drives the update check by running the free functions of EtatMiseAJour on etat_ and mirroring
 * the result on a real timer. Every step changes etat_ first and then calls Appliquer, which sets
 * the timer and announces the label. A tick may start a worker, whose Termine signal leads to
 * FinVerification and sets the timer going again.
 */
#include "MiseAJour.h"

#include <QTimer>
#include <QVariant>

#include <exception>

#include "Horloge.h"
#include "ThreadIndyMiseAJour.h"

TMiseAJour::TMiseAJour(QString adresseStation, QObject* parent)
    : QObject(parent),
      adresseStation_(std::move(adresseStation)),
      horlogeMiseAJour_(CreerHorloge(this, "HorlogeMiseAJour", kIntervalleVerificationMs)) {
  setObjectName(QStringLiteral("MiseAJour"));
  qRegisterMetaType<TEtatMiseAJour>("TEtatMiseAJour");
  connect(horlogeMiseAJour_, &QTimer::timeout, this, &TMiseAJour::HorlogeMiseAJourTimer);
  Appliquer();
}

TMiseAJour::~TMiseAJour() {
  horlogeMiseAJour_->stop();
  // Disconnected before the release, so that a worker finishing meanwhile cannot call into an
  // object being destroyed.
  if (threadMiseAJour_) disconnect(threadMiseAJour_, nullptr, this, nullptr);
  LibererThread(threadMiseAJour_);
}

int TMiseAJour::Etat() const { return etat_.Tag; }

QString TMiseAJour::LienTelechargement() const { return ::LienTelechargement(adresseStation_); }

void TMiseAJour::SurDemandeAnnuaireTerminee() {
  ArmerMiseAJour(etat_);
  Appliquer();
}

void TMiseAJour::HorlogeMiseAJourTimer() {
  // The "::" reaches the free function, hidden here by the method of the same name. It has turned
  // Active off, so the timer stays stopped while a request runs.
  const bool demande = ::HorlogeMiseAJourTimer(etat_);
  if (demande) {
    try {
      LancerThread(threadMiseAJour_, [this]() -> TThreadIndy* {
        auto* thread = new TThreadIndyMiseAJour(AdresseFichierVersion(adresseStation_), DelaiLecture);
        thread->Etat = kMiseAJourVerification;
        connect(thread, &TThreadIndyMiseAJour::Termine, this, &TMiseAJour::FinVerification);
        return thread;
      });
    } catch (const std::exception&) {
      // No thread or no memory for the worker (LancerThread has released
      // it): the timer runs again, the next tick tries again.
      EchecLancementVerification(etat_);
    }
  }
  Appliquer();
}

void TMiseAJour::FinVerification(bool trouvee, const QString& texteVersion) {
  ::FinVerification(etat_, trouvee, texteVersion);
  Appliquer();
  // Sent after Appliquer, so the label's new state is announced before the balloon.
  if (trouvee) Q_EMIT NouvelleVersionTrouvee(TitreBulleMiseAJour(), MessageNouvelleVersion());
}

void TMiseAJour::Appliquer() {
  // A running timer restarts when its interval is set: only a change sets it.
  if (horlogeMiseAJour_->interval() != etat_.Intervalle) horlogeMiseAJour_->setInterval(etat_.Intervalle);
  if (etat_.Active) {
    // Starting a running QTimer restarts its countdown: without this test, a directory attempt
    // ending 4 seconds into the first 10 would put the check off by those 4 seconds.
    if (!horlogeMiseAJour_->isActive()) horlogeMiseAJour_->start();
  } else {
    horlogeMiseAJour_->stop();
  }
  Q_EMIT EtiquetteChange(etat_);
}
