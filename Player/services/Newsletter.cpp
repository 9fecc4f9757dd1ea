#include "Newsletter.h"

TNewsletter::TNewsletter(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Newsletter")); }

void TNewsletter::AppliquerNewsletter(const QString& valeur) {
  valeur_ = valeur;
  // The offer is on for the value 1 alone; what is not a number is off.
  bool nombre = false;
  const int lu = valeur.trimmed().toInt(&nombre);
  const bool proposee = nombre && lu == 1;
  if (proposee == newsletterProposee_) return;
  newsletterProposee_ = proposee;
  Q_EMIT PropositionChange(newsletterProposee_);
}
