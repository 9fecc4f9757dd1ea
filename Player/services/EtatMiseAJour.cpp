/*
 * Computes the update check's state and its French texts and addresses, touching no timer or
 * label. A caller keeps one TEtatMiseAJour, passes it to each step and then carries Active,
 * Intervalle and the label's look over to the real objects. Arming leads to a tick that asks for a
 * version request, and that request's end either waits for another check or moves on to the
 * blinking.
 */
#include "EtatMiseAJour.h"

#include "Noms.h"

QString MessageNouvelleVersion() { return QStringLiteral("Une nouvelle version est disponible !"); }

QString MessageTelechargement() { return QStringLiteral("Clique ici pour la télécharger !"); }

QString BulleNouvelleVersion(const QString& texteVersion) {
  return QStringLiteral("Clique ici pour télécharger la version %1 de %2")
      .arg(texteVersion, QString::fromUtf8(kNomProgramme));
}

QString TitreBulleMiseAJour() { return QString::fromUtf8(kNomProgramme); }

QString AdresseFichierVersion(const QString& base) { return base + QStringLiteral("/~antenne/version.txt"); }

QString LienTelechargement(const QString& base) { return base + QStringLiteral("/~antenne/download.php?id=1"); }

TEtatMiseAJour EtatMiseAJourInitial() {
  TEtatMiseAJour etat;
  etat.Texte = QStringLiteral("Nouvelle version");
  return etat;
}

void ArmerMiseAJour(TEtatMiseAJour& etat) {
  // Later calls must not pull a state already announcing (tag 2) back to checking, nor restart a
  // timer stopped during a request.
  if (etat.Tag != kMiseAJourNonArmee) return;
  etat.Tag = kMiseAJourVerification;
  etat.Active = true;
}

bool HorlogeMiseAJourTimer(TEtatMiseAJour& etat) {
  etat.Active = false;
  if (etat.Tag == kMiseAJourVerification) return true;
  if (etat.Tag != kMiseAJourAnnonce) return false;
  // Phase starts at 0, so the first tick gives 1 and the first message; 3 wraps to 0, an empty
  // text.
  etat.Phase = (etat.Phase + 1) % 4;
  switch (etat.Phase) {
    case 1:
      etat.Texte = MessageNouvelleVersion();
      // The label keeps the width that fits the first message.
      etat.TailleAutomatique = false;
      etat.Centre = true;
      break;
    case 3:
      etat.Texte = MessageTelechargement();
      etat.TailleAutomatique = false;
      break;
    default:
      etat.Texte.clear();
      break;
  }
  etat.Visible = true;
  etat.Intervalle = kIntervalleClignotementMs;
  etat.Active = true;
  return false;
}

// The tick left Active off with tag 1 and its interval untouched, so turning Active on is enough
// to retry.
void EchecLancementVerification(TEtatMiseAJour& etat) { etat.Active = true; }

void FinVerification(TEtatMiseAJour& etat, bool trouvee, const QString& texteVersion) {
  if (trouvee) {
    etat.Tag = kMiseAJourAnnonce;
    etat.Intervalle = kIntervalleAnnonceMs;
    etat.Bulle = BulleNouvelleVersion(texteVersion);
  } else {
    // The tag stays at 1, so the next tick asks for the version again.
    etat.Intervalle = kIntervalleNouvelEssaiMs;
  }
  etat.Active = true;
}
