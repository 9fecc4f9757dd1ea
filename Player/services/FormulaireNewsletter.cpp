/*
 * Works out whether the newsletter is offered, where the send button then stands, and what a
 * subscription's answer means. The offer drives the placing: with it the button makes room for the
 * newsletter button, without it the button is centred under the text. A request's answer goes
 * through CodeNewsletter to a message, returned in the same TFinEnvoi as a dedication's.
 */
#include "FormulaireNewsletter.h"

#include "Decodage.h"

bool OffreNewsletter(const QString& valeur, bool modePasse) {
  return LireEntier(Rogner(valeur), -1) == 1 && !modePasse;
}

TDecisionNewsletter AppliquerNewsletter(const QString& valeur, bool modePasse, const TPlacesNewsletter& places) {
  return PlacerNewsletter(OffreNewsletter(valeur, modePasse), places);
}

TDecisionNewsletter PlacerNewsletter(bool proposee, const TPlacesNewsletter& places) {
  TDecisionNewsletter decision;
  decision.Proposee = proposee;
  if (decision.Proposee) {
    decision.DomicileEnvoyer = places.DomicileMemo + places.LargeurNewsletter + 25;
    // Based on the newsletter button's current left, not a home position; when the page is not
    // shown GaucheEnvoyer stays empty and only the home position changes.
    if (places.PageAffichee) decision.GaucheEnvoyer = places.GaucheNewsletter + places.LargeurNewsletter + 20;
  } else {
    // Centred on the text field: a home of 10 and widths of 400 and 100 give 10 + 300 / 2 = 160.
    decision.DomicileEnvoyer = places.DomicileMemo + (places.LargeurMemo - places.LargeurEnvoyer) / 2;
    if (places.PageAffichee)
      decision.GaucheEnvoyer = places.GaucheMemo + (places.LargeurMemo - places.LargeurEnvoyer) / 2;
    // Only the prompt is removed, so the message of an earlier send stays readable.
    decision.ViderInfo = places.Info == InviteNewsletter();
  }
  return decision;
}

QString InviteNewsletter() { return QStringLiteral("Clique sur \"M'inscrire\" pour\rt'abonner à notre newsletter"); }

std::optional<QString> InfoEnEntrantPage(bool proposee) {
  if (proposee) return InviteNewsletter();
  return std::nullopt;
}

QString AdresseNewsletter(const QString& base) { return base + QStringLiteral("/~antenne/newsletter.php"); }

QList<TChampFormulaire> FormulaireNewsletter(const QString& adresseMail) {
  return {{QStringLiteral("email"), adresseMail}};
}

int CodeNewsletter(const QString& reponse) {
  const int code = LireEntier(Rogner(reponse), -1);
  return (code >= 0 && code <= 3) ? code : 1;
}

QString MessageNewsletter(int code) {
  switch (code) {
    case 0:
      return QStringLiteral("Demande enregistrée !\rUn mail t'a été envoyé.");
    case 2:
      return QStringLiteral("L'adresse mail est invalide.");
    case 3:
      return QStringLiteral("L'adresse mail\rest déjà inscrite.");
    default:
      return QStringLiteral("La demande d'inscription\rn'a pas pu aboutir.");
  }
}

TFinEnvoi FinNewsletter(int code, bool newsletterProposee) {
  // The focus goes to the second field, which holds the address, and no code here asks for a fresh
  // document.
  return {MessageNewsletter(code), newsletterProposee, TChampDedicace::Second, false};
}
