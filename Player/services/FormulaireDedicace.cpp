/*
 * Decides how the dedication box looks, is filled, stored and sent, as plain values for a caller
 * to carry out. A mode number becomes a decision about the fields, whose second text comes from
 * the settings through SecondDepuisReglages and goes back through ReglagesDedicace. For a send,
 * the texts are trimmed into a TDedicace, checked by DedicaceComplete and turned into form fields.
 * The answer is then reduced to a code from 0 to 5, which selects the message and the follow-up.
 */
#include "FormulaireDedicace.h"

#include <nettle/sha1.h>

#include <array>

#include "AdresseMail.h"
#include "Decodage.h"
#include "Texte.h"

TModeDedicace ModeDedicace(int n) {
  if (n == 0) return TModeDedicace::Mail;
  if (n == 1) return TModeDedicace::Passe;
  return TModeDedicace::Fermee;
}

QString TitreDedicacesFermees() { return QStringLiteral("Dédicaces désactivées"); }
QString TitreDedicacesOuvertes() { return QStringLiteral("Envoie ta dédicace !"); }
QString LibelleMail() { return QStringLiteral("Ton mail :"); }
QString LibellePasse() { return QStringLiteral("Ton passe :"); }

TDecisionModeDedicace AppliquerModeDedicace(int n, bool pseudoActif, bool secondMasque) {
  TDecisionModeDedicace decision;
  decision.Mode = ModeDedicace(n);
  // Returning here leaves ChangerSecond false and LibelleSecond empty, so closing the box empties
  // the fields but keeps the second one's masking and label.
  if (decision.Mode == TModeDedicace::Fermee) {
    decision.Titre = TitreDedicacesFermees();
    decision.Remplissage = TRemplissageDedicace::Vider;
    return decision;
  }
  // Example: n = 1 on an open mail box gives passe true against secondMasque false, so only the
  // second field is refilled. The same n applied again finds both true and gives Aucun, which
  // keeps what the user has typed.
  const bool passe = decision.Mode == TModeDedicace::Passe;
  decision.Titre = TitreDedicacesOuvertes();
  decision.ChampsActifs = true;
  // An open box keeps the nickname; the second field is refilled only when
  // its mode changes. A closed box is filled from the settings.
  if (!pseudoActif)
    decision.Remplissage = TRemplissageDedicace::PseudoEtSecond;
  else if (passe != secondMasque)
    decision.Remplissage = TRemplissageDedicace::Second;
  decision.ChangerSecond = true;
  decision.Masque = passe;
  decision.TexteBleu = !passe;
  decision.LibelleSecond = passe ? LibellePasse() : LibelleMail();
  return decision;
}

QString SecondDepuisReglages(TModeDedicace mode, const QString& mail, const QString& passeChiffre, const QString& cle) {
  switch (mode) {
    case TModeDedicace::Mail:
      return mail;
    case TModeDedicace::Passe:
      return Dechiffrer(passeChiffre, cle);
    case TModeDedicace::Fermee:
      break;
  }
  return {};
}

QList<std::pair<QString, QString>> ReglagesDedicace(const QString& pseudo, const QString& second, bool masque,
                                                    const QString& cle) {
  QList<std::pair<QString, QString>> reglages;
  reglages.append({QString::fromUtf8(kReglagePseudo), pseudo});
  // Only the key of the current mode is written, so the value kept for the other mode survives a
  // switch. The password is enciphered with the same key that SecondDepuisReglages deciphers it
  // with.
  if (masque)
    reglages.append({QString::fromUtf8(kReglagePasse), Chiffrer(second, cle)});
  else
    reglages.append({QString::fromUtf8(kReglageMail), second});
  return reglages;
}

TToucheDedicace ToucheDedicace(TChampDedicace champ, char16_t touche) {
  if (touche == 27) return TToucheDedicace::Avaler;
  // In the text, code 10 (Ctrl+Enter) sends, while a plain Enter, code 13, is left to the field;
  // in the other two fields 13 moves the focus on.
  if (champ == TChampDedicace::Memo) return touche == 10 ? TToucheDedicace::Envoyer : TToucheDedicace::Laisser;
  return touche == 13 ? TToucheDedicace::ChampSuivant : TToucheDedicace::Laisser;
}

TDedicace DedicaceDepuisChamps(const QString& pseudo, const QString& passeMail, const QString& memo, bool modePasse) {
  return {Rogner(pseudo), Rogner(passeMail), Rogner(memo), modePasse};
}

bool DedicaceComplete(const TDedicace& dedicace) {
  // The address is checked in mail mode only: a password has no format to respect and may even be
  // empty.
  return !dedicace.Pseudo.isEmpty() && (dedicace.ModePasse || AdresseMailValide(dedicace.PasseMail)) &&
         !dedicace.Dedicace.isEmpty();
}

QString EmpreinteSHA1(const QString& s) {
  // The digest depends on the bytes, not the characters: "é" is the single byte E9 in Windows-1252
  // but two bytes in UTF-8, which would give another digest for the same password.
  const QByteArray octets = VersWindows1252(s);
  sha1_ctx contexte;
  sha1_init(&contexte);
  sha1_update(&contexte, static_cast<size_t>(octets.size()), reinterpret_cast<const uint8_t*>(octets.constData()));
  std::array<uint8_t, SHA1_DIGEST_SIZE> empreinte{};
  sha1_digest(&contexte, empreinte.size(), empreinte.data());
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(empreinte.data()), static_cast<qsizetype>(empreinte.size())).toHex());
}

QList<TChampFormulaire> FormulaireDedicace(const TDedicace& dedicace) {
  return {{QStringLiteral("pseudo"), dedicace.Pseudo},
          {QStringLiteral("passemail"), dedicace.ModePasse ? EmpreinteSHA1(dedicace.PasseMail) : dedicace.PasseMail},
          {QStringLiteral("dedicace"), dedicace.Dedicace}};
}

QString AdresseDedicaces(const QString& base) { return base + QStringLiteral("/~antenne/dedicaces.php"); }

int CodeDedicace(const QString& reponse) {
  // Text that is not a number falls back to -1 and so ends as 1: " 3 " gives 3, while "7" and an
  // empty answer both give 1, the "Accès impossible !" message.
  const int code = LireEntier(Rogner(reponse), -1);
  return (code >= 0 && code <= 5) ? code : 1;
}

QString MessageDedicace(int code) {
  switch (code) {
    case 0:
      return QStringLiteral("Dédicace envoyée !");
    case 2:
    case 5:
      return QStringLiteral("Identifiants incorrects !");
    case 3:
      return QStringLiteral("Merci de patienter\rentre chaque envoi !");
    case 4:
      return QStringLiteral("Message non envoyé !");
    default:
      return QStringLiteral("Accès impossible !");
  }
}

// Codes 2 and 5 show the same message; only 5 also asks for a fresh document.
bool RedemanderDocument(int code) { return code == 5; }

TFinEnvoi FinDedicace(int code, bool newsletterProposee) {
  return {MessageDedicace(code), newsletterProposee, TChampDedicace::Pseudo, RedemanderDocument(code)};
}
