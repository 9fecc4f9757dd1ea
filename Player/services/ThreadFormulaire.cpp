#include "ThreadFormulaire.h"

#include <exception>

#include "AdresseMail.h"
#include "Decodage.h"

TEnvoiFormulaire EnvoiDedicace(const TDedicace& dedicace) {
  return {DedicaceComplete(dedicace) ? std::optional(FormulaireDedicace(dedicace)) : std::nullopt,
          QString::fromLatin1(kReponseDedicaceIncomplete), &CodeDedicace};
}

TEnvoiFormulaire EnvoiNewsletter(const QString& adresseMail) {
  return {AdresseMailValide(adresseMail) ? std::optional(FormulaireNewsletter(adresseMail)) : std::nullopt,
          QString::fromLatin1(kReponseNewsletterInvalide), &CodeNewsletter};
}

TThreadFormulaire::TThreadFormulaire(const QString& url, int delaiLecture, TEnvoiFormulaire envoi, QObject* parent)
    : TThreadIndy(url, delaiLecture, parent), envoi_(std::move(envoi)) {}

void TThreadFormulaire::run() {
  Etat = 0;
  Reponse.clear();
  if (envoi_.Champs) {
    try {
      TClientHttp client;
      PreparerClient(client);  // the time-outs, and the transfer stopped when the worker is released
      Reponse = Rogner(client.PostFormulaire(URL, *envoi_.Champs));
    } catch (const std::exception&) {
      // No connection, a time-out, an error status, no memory: the empty
      // answer gives the code of a request that could not go through.
      Reponse.clear();
    }
  } else {
    Reponse = envoi_.ReponseSansEnvoi;
  }
  try {
    Synchroniser([this] { Q_EMIT Resultat(envoi_.Code(Reponse)); });
  } catch (const std::exception&) {
    // No application to hand back to, or a receiver that failed: the
    // worker ends all the same; nothing may leave its thread.
  }
  Etat = 2;
}
