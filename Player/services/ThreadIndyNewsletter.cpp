#include "ThreadIndyNewsletter.h"

#include <exception>

#include "AdresseMail.h"
#include "ClientHttp.h"
#include "Decodage.h"

TThreadIndyNewsletter::TThreadIndyNewsletter(const QString& adresseMail, const QString& url, int delaiLecture,
                                             QObject* parent)
    : TThreadIndy(url, delaiLecture, parent), AdresseMail(adresseMail) {}

void TThreadIndyNewsletter::run() {
  Reponse.clear();
  if (AdresseMailValide(AdresseMail)) {
    try {
      TClientHttp client;
      PreparerClient(client);  // the time-outs, and the transfer stopped when the worker is released
      Reponse = Rogner(client.PostFormulaire(URL, FormulaireNewsletter(AdresseMail)));
    } catch (const std::exception&) {
      // No connection, a time-out, an error status, no memory: the empty
      // answer shows that the request could not go through.
      Reponse.clear();
    }
  } else {
    Reponse = QString::fromLatin1(kReponseNewsletterInvalide);
  }
  try {
    Synchroniser([this] { Q_EMIT Resultat(CodeNewsletter(Reponse)); });
  } catch (const std::exception&) {
    // No application to hand back to, or a receiver that failed: the
    // worker ends all the same; nothing may leave its thread.
  }
}
