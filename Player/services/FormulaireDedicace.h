#pragma once
#include <QList>
#include <QString>
#include <utility>

#include "ClientHttp.h"

// The dedication box's logic, free of widgets: the box modes and what a mode
// change does to the fields, the settings the fields are kept under, the keys
// of the fields, the form the worker sends and the result table. Pure, any
// thread.

// "dedi" of the station's document: 0 mail, 1 password, anything else closed.
enum class TModeDedicace { Fermee, Mail, Passe };
TModeDedicace ModeDedicace(int n);

inline constexpr int kLongueurMaxPseudo = 50;
inline constexpr int kLongueurMaxPasseMail = 50;
inline constexpr int kLongueurMaxDedicace = 1024;
inline constexpr int kDelaiLectureDedicaceMs = 7500;

// The masking character of the password field (bullet, code 149): the
// password mode is on exactly when DediEdit2 masks with it.
inline constexpr char16_t kCaractereMasque = u'\u2022';

// Settings keys of section "Général".
inline constexpr char kReglagePseudo[] = "Pseudo";
inline constexpr char kReglageMail[] = "Mail";
inline constexpr char kReglagePasse[] = "Passe";

// What the fields of the page are filled with when a mode is applied.
enum class TRemplissageDedicace {
  Aucun,           // the fields keep what they hold
  Second,          // DediEdit2 only, from the mode's setting
  PseudoEtSecond,  // DediEdit1 from "Pseudo", DediEdit2 from the mode's setting
  Vider            // DediEdit1, DediEdit2 and DediMemo emptied, DediInfo too
};

// What AppliquerModeDedicace does, as values. The fields are filled with
// RemplissageDedicace on (typing not stored) and it goes off at the end.
struct TDecisionModeDedicace {
  TModeDedicace Mode = TModeDedicace::Fermee;
  QString Titre;              // DediTitre
  bool ChampsActifs = false;  // every control of the page but the title
  TRemplissageDedicace Remplissage = TRemplissageDedicace::Aucun;
  // DediEdit2's look; unchanged (the masking left as it was) when closed.
  bool ChangerSecond = false;
  bool Masque = false;     // masked with kCaractereMasque
  bool TexteBleu = false;  // blue text; otherwise DediEdit1's colour
  QString LibelleSecond;   // DediLabel2; unchanged when empty
};

// n: the "dedi" value (-1 when not a number); pseudoActif: DediEdit1 is
// enabled (the box was open); secondMasque: DediEdit2 masks its text now.
TDecisionModeDedicace AppliquerModeDedicace(int n, bool pseudoActif, bool secondMasque);

// The page's texts at window creation: closed box.
QString TitreDedicacesFermees();   // "Dédicaces désactivées"
QString TitreDedicacesOuvertes();  // "Envoie ta dédicace !"
QString LibelleMail();             // "Ton mail :"
QString LibellePasse();            // "Ton passe :"

// DediEdit2's text from the settings for a mode: the "Mail" value, or the
// "Passe" value deciphered with the settings key; empty when closed.
QString SecondDepuisReglages(TModeDedicace mode, const QString& mail, const QString& passeChiffre, const QString& cle);

// What DediEdit1Change writes (typing not being a fill): "Pseudo", then
// "Passe" (enciphered) when masked or "Mail" otherwise; pairs of key and value.
QList<std::pair<QString, QString>> ReglagesDedicace(const QString& pseudo, const QString& second, bool masque,
                                                    const QString& cle);

// DediEdit1KeyPress.
enum class TChampDedicace { Pseudo, Second, Memo };
enum class TToucheDedicace {
  Laisser,      // the field handles the key as usual
  Avaler,       // swallowed (Escape never clears a field)
  Envoyer,      // swallowed, and DediEnvoyer is clicked (Ctrl+Enter in the text)
  ChampSuivant  // swallowed; the focus goes to the next field when it can
};
TToucheDedicace ToucheDedicace(TChampDedicace champ, char16_t touche);

// What the dedication worker sends, trimmed by the click handler.
struct TDedicace {
  QString Pseudo;
  QString PasseMail;  // the address, or the password
  QString Dedicace;
  bool ModePasse = false;
};

// The texts of the fields (DediEdit1, DediEdit2, DediMemo) trimmed as the
// click handler takes them.
TDedicace DedicaceDepuisChamps(const QString& pseudo, const QString& passeMail, const QString& memo, bool modePasse);

// The form can go: a nickname, a text, and in mail mode a valid address (in
// password mode even an empty password goes, as its digest).
bool DedicaceComplete(const TDedicace& dedicace);

// SHA-1 of the text's Windows-1252 bytes, 40 lower-case hexadecimal digits.
QString EmpreinteSHA1(const QString& s);

// The multipart form, fields in order "pseudo", "passemail", "dedicace";
// "passemail" is the password's digest in password mode. TClientHttp sends
// each value as Windows-1252 bytes.
QList<TChampFormulaire> FormulaireDedicace(const TDedicace& dedicace);

QString AdresseDedicaces(const QString& base);

// The answer given without a request when the form is incomplete.
inline constexpr char kReponseDedicaceIncomplete[] = "4";

// The result code: the trimmed answer as a number, 1 when it is not one or
// lies outside 0..5 (an empty answer, after a failed request, gives 1).
int CodeDedicace(const QString& reponse);
// DediInfo's message for a code 0..5 (a carriage return breaks the line).
QString MessageDedicace(int code);
// Code 5: the station is asked at once for a fresh document.
bool RedemanderDocument(int code);

// The result step of a send, dedication or newsletter, as values. DediEnvoyer,
// DediEdit1, DediEdit2 and DediMemo are enabled again in every case.
struct TFinEnvoi {
  QString Info;                                   // DediInfo
  bool NewsletterActive = false;                  // NewsLetterEnvoyer enabled: exactly when offered
  TChampDedicace Focus = TChampDedicace::Pseudo;  // when the window is visible and the field can take it
  bool RedemanderDocument = false;                // the presence request runs at once
};
TFinEnvoi FinDedicace(int code, bool newsletterProposee);
