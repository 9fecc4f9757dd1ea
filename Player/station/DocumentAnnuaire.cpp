/*
 * Replays a document already read by LireDocument as Qt signals, one line at a time. Only the
 * podcast list and its date outlast a call; both are updated before they are announced, so a
 * receiver that calls the accessors sees the new values.
 */
#include "DocumentAnnuaire.h"

namespace {

// The listener-count request's interval once a "con" or "msg" line came.
constexpr int kIntervalleConnectesMs = 300000;

// Also empty for a value that is not a number, which LireDocument reads as 0.
QString TexteConnectes(int nombre) {
  if (nombre < 1) return {};
  return QString::number(nombre) + QStringLiteral(" connecté") + (nombre > 1 ? QStringLiteral("s") : QString());
}

}  // namespace

TDocumentAnnuaire::TDocumentAnnuaire(QObject* parent) : QObject(parent) {}

void TDocumentAnnuaire::Appliquer(const TDocumentLu& document) {
  using TNom = TLigneDocument::TNom;
  for (const TLigneDocument& ligne : document.Lignes) {
    switch (ligne.Nom) {
      case TNom::Dedicace:
        Q_EMIT ModeDedicaceChange(ligne.Entier);
        break;
      case TNom::Connectes:
        Q_EMIT IntervalleCheckConnectesChange(kIntervalleConnectesMs);
        Q_EMIT ConnectesReinitialises();
        Q_EMIT NombreConnectesChange(TexteConnectes(ligne.Entier));
        break;
      case TNom::Message:
        Q_EMIT IntervalleCheckConnectesChange(kIntervalleConnectesMs);
        Q_EMIT MessageRecu(ligne.Valeur);
        break;
      case TNom::Newsletter:
        Q_EMIT NewsletterChange(ligne.Valeur);
        break;
      case TNom::Saison:
        Q_EMIT SaisonChange(ligne.Entier);
        break;
      case TNom::Podcasts:
        // The date moves even when the effect is Garder, which leaves the list alone, so the
        // signal goes out in that case too.
        datePodcasts_ = QDateTime::currentDateTime();
        if (ligne.Effet == TEffetPodcasts::Vider)
          podcasts_.clear();
        else if (ligne.Effet == TEffetPodcasts::Remplacer)
          podcasts_ = ligne.Podcasts;
        Q_EMIT PodcastsChange(podcasts_, datePodcasts_);
        break;
    }
  }
}
