#include "Dedicaces.h"

#include <exception>

#include "IniFile.h"
#include "Reglages.h"
#include "ThreadDedicace.h"

TDedicaces::TDedicaces(QString fichierIni, QString adresseStation, QString cle, QObject* parent)
    : QObject(parent),
      fichierIni_(std::move(fichierIni)),
      adresseStation_(std::move(adresseStation)),
      cle_(std::move(cle)) {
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
  const TIniFile ini(fichierIni_);
  auto second = [&] {
    return SecondDepuisReglages(d.Mode, ini.ReadString(kSectionGeneral, QString::fromLatin1(kReglageMail), QString()),
                                ini.ReadString(kSectionGeneral, QString::fromLatin1(kReglagePasse), QString()), cle_);
  };
  switch (d.Remplissage) {
    case TRemplissageDedicace::Aucun:
      break;
    case TRemplissageDedicace::Second:
      affichage.Second = second();
      break;
    case TRemplissageDedicace::PseudoEtSecond:
      affichage.Pseudo = ini.ReadString(kSectionGeneral, QString::fromLatin1(kReglagePseudo), QString());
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
  // One save for both keys; a file that cannot be written is left as it was.
  TModificationIni ini(fichierIni_);
  for (const auto& [cle, valeur] : ReglagesDedicace(pseudo, second, masque_, cle_))
    ini.WriteString(kSectionGeneral, cle, valeur);
}

void TDedicaces::DediEnvoyerClick(const QString& pseudo, const QString& passeMail, const QString& dedicace) {
  champsActifs_ = false;
  envoiEnCours_ = true;
  Q_EMIT EnvoiCommence();
  const TDedicace envoi = DedicaceDepuisChamps(pseudo, passeMail, dedicace, masque_);
  try {
    LancerThread(threadDedicace_, [this, &envoi]() -> TThreadIndy* {
      auto* thread = new TThreadDedicace(envoi, AdresseDedicaces(adresseStation_), DelaiLecture);
      connect(thread, &TThreadDedicace::Resultat, this, &TDedicaces::SurResultat);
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
