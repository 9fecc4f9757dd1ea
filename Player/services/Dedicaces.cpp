#include "Dedicaces.h"

#include <exception>

#include "Preferences.h"
#include "ThreadFormulaire.h"

TDedicaces::TDedicaces(TPreferences& preferences, QString adresseStation, QString cle, QObject* parent)
    : QObject(parent), preferences_(preferences), adresseStation_(std::move(adresseStation)), cle_(std::move(cle)) {
  setObjectName(QStringLiteral("Dedicaces"));
}

TDedicaces::~TDedicaces() {
  if (threadDedicace_) disconnect(threadDedicace_, nullptr, this, nullptr);
  LibererThread(threadDedicace_);
}

void TDedicaces::AppliquerModeDedicace(int n) {
  TAffichageDedicace affichage;
  affichage.Decision = ::AppliquerModeDedicace(n, champsActifs_, masque_);
  const TDecisionModeDedicace& d = affichage.Decision;
  auto second = [&] { return SecondDepuisReglages(d.Mode, preferences_.Mail(), preferences_.PasseChiffre(), cle_); };
  switch (d.Remplissage) {
    case TRemplissageDedicace::Aucun:
      break;
    case TRemplissageDedicace::Second:
      affichage.Second = second();
      break;
    case TRemplissageDedicace::PseudoEtSecond:
      affichage.Pseudo = preferences_.Pseudo();
      affichage.Second = second();
      break;
    case TRemplissageDedicace::Vider:
      // The stored values stay as they are.
      affichage.Pseudo = QString();
      affichage.Second = QString();
      affichage.Vider = true;
      break;
  }
  mode_ = d.Mode;
  champsActifs_ = d.ChampsActifs;
  if (d.ChangerSecond) masque_ = d.Masque;
  // The fields change under the window's hands: what it reports meanwhile
  // is the program's own filling, not typing.
  remplissage_ = true;
  Q_EMIT BoiteChange(affichage);
  remplissage_ = false;
  Q_EMIT ModePasseChange(masque_);
}

void TDedicaces::DediEdit1Change(const QString& pseudo, const QString& second) {
  if (remplissage_) return;
  // Typing is coalesced by the preferences: one write once it pauses.
  for (const auto& [cle, valeur] : ReglagesDedicace(pseudo, second, masque_, cle_)) {
    if (cle == QLatin1String(kReglagePseudo))
      preferences_.setPseudo(valeur);
    else if (cle == QLatin1String(kReglagePasse))
      preferences_.setPasseChiffre(valeur);
    else
      preferences_.setMail(valeur);
  }
}

void TDedicaces::DediEnvoyerClick(const QString& pseudo, const QString& passeMail, const QString& dedicace) {
  champsActifs_ = false;
  envoiEnCours_ = true;
  Q_EMIT EnvoiCommence();
  const TDedicace envoi = DedicaceDepuisChamps(pseudo, passeMail, dedicace, masque_);
  try {
    LancerThread(threadDedicace_, [this, &envoi]() -> TThreadIndy* {
      auto* thread = new TThreadFormulaire(AdresseDedicaces(adresseStation_), DelaiLecture, EnvoiDedicace(envoi));
      connect(thread, &TThreadFormulaire::Resultat, this, &TDedicaces::SurResultat);
      return thread;
    });
  } catch (const std::exception&) {
    // No thread or no memory for the worker (LancerThread has released it):
    // the controls stay disabled until the box mode is applied again.
    envoiEnCours_ = false;
  }
}

void TDedicaces::SurResultat(int code) {
  const TFinEnvoi fin = FinDedicace(code, newsletterProposee_);
  envoiEnCours_ = false;
  champsActifs_ = true;
  Q_EMIT EnvoiTermine(fin);
  if (fin.RedemanderDocument) Q_EMIT DocumentARedemander();
}
