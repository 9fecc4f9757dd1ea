#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "ClientHttp.h"
#include "FormulaireDedicace.h"

// The newsletter subscription's logic, free of widgets: whether it is
// offered, where the dedication page's buttons go, the prompt line, the form
// and the result table. Pure, any thread.

inline constexpr int kDelaiLectureNewsletterMs = 7500;

// The "newsletter" value read as a number (-1 when it is not one) equals 1 and
// the address field is not in password mode.
bool OffreNewsletter(const QString& valeur, bool modePasse);

// Where the dedication page's controls stand when the offer is applied.
struct TPlacesNewsletter {
  int DomicileMemo = 0;  // home left of DediMemo (its tag)
  int GaucheMemo = 0;    // current left of DediMemo
  int LargeurMemo = 0;
  int LargeurEnvoyer = 0;    // DediEnvoyer
  int GaucheNewsletter = 0;  // NewsLetterEnvoyer, current left
  int LargeurNewsletter = 0;
  bool PageAffichee = false;  // the dedication page is the one shown
  QString Info;               // what DediInfo shows
};

// What AppliquerNewsletter does, as values.
struct TDecisionNewsletter {
  bool Proposee = false;             // NewsletterProposee, and NewsLetterEnvoyer shown
  int DomicileEnvoyer = 0;           // DediEnvoyer's home left (its tag)
  std::optional<int> GaucheEnvoyer;  // DediEnvoyer moved at once (page shown)
  bool ViderInfo = false;            // DediInfo showed the prompt, now removed
};
TDecisionNewsletter AppliquerNewsletter(const QString& valeur, bool modePasse, const TPlacesNewsletter& places);
// The same once the offer is known (the room decides it, the window places).
TDecisionNewsletter PlacerNewsletter(bool proposee, const TPlacesNewsletter& places);

// "Clique sur \"M'inscrire\" pour\rt'abonner à notre newsletter".
QString InviteNewsletter();
// DediInfo when the dedication page comes in: the prompt when the newsletter
// is offered, otherwise unchanged (nullopt). Leaving the page empties it.
std::optional<QString> InfoEnEntrantPage(bool proposee);

QString AdresseNewsletter(const QString& base);

// The answer given without a request when the address is invalid.
inline constexpr char kReponseNewsletterInvalide[] = "2";

// The multipart form: one field "email".
QList<TChampFormulaire> FormulaireNewsletter(const QString& adresseMail);

// The result code: the trimmed answer as a number, 1 when it is not one or
// lies outside 0..3.
int CodeNewsletter(const QString& reponse);
// DediInfo's message for a code 0..3 (a carriage return breaks the line).
QString MessageNewsletter(int code);

// The result step: the message, and the focus to the address field.
TFinEnvoi FinNewsletter(int code, bool newsletterProposee);
