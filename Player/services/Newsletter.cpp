#include "Newsletter.h"

#include <exception>

#include "Decodage.h"
#include "ThreadFormulaire.h"

TNewsletter::TNewsletter(QString adresseStation, QObject* parent)
    : QObject(parent), adresseStation_(std::move(adresseStation)) {
  setObjectName(QStringLiteral("Newsletter"));
}

TNewsletter::~TNewsletter() {
  if (threadNewsletter_) disconnect(threadNewsletter_, nullptr, this, nullptr);
  LibererThread(threadNewsletter_);
}

void TNewsletter::AppliquerNewsletter(const QString& valeur) {
  valeur_ = valeur;
  newsletterProposee_ = OffreNewsletter(valeur, modePasse_);
  // Announced each time: the page's buttons take their places anew.
  Q_EMIT PropositionChange(newsletterProposee_);
}

void TNewsletter::NewsLetterEnvoyerClick(const QString& adresseMail) {
  envoiEnCours_ = true;
  Q_EMIT EnvoiCommence();
  const QString adresse = Rogner(adresseMail);
  try {
    LancerThread(threadNewsletter_, [this, &adresse]() -> TThreadIndy* {
      auto* thread = new TThreadFormulaire(AdresseNewsletter(adresseStation_), DelaiLecture, EnvoiNewsletter(adresse));
      connect(thread, &TThreadFormulaire::Resultat, this, &TNewsletter::SurResultat);
      return thread;
    });
  } catch (const std::exception&) {
    // No thread or no memory for the worker (LancerThread has released it):
    // the controls stay disabled until the box mode is applied again.
    envoiEnCours_ = false;
  }
}

void TNewsletter::SurResultat(int code) {
  envoiEnCours_ = false;
  Q_EMIT EnvoiTermine(FinNewsletter(code, newsletterProposee_));
}
