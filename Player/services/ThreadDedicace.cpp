#include "ThreadDedicace.h"

#include <exception>

#include "ClientHttp.h"
#include "Decodage.h"

TThreadDedicace::TThreadDedicace(const TDedicace& dedicace, const QString& url, int delaiLecture, QObject* parent)
    : TThreadIndy(url, delaiLecture, parent),
      Pseudo(dedicace.Pseudo),
      PasseMail(dedicace.PasseMail),
      Dedicace(dedicace.Dedicace),
      ModePasse(dedicace.ModePasse) {}

void TThreadDedicace::run() {
  Etat = 0;
  Reponse.clear();
  const TDedicace dedicace{Pseudo, PasseMail, Dedicace, ModePasse};
  if (DedicaceComplete(dedicace)) {
    try {
      TClientHttp client;
      PreparerClient(client);  // the time-outs, and the transfer stopped when the worker is released
      Reponse = Rogner(client.PostFormulaire(URL, FormulaireDedicace(dedicace)));
    } catch (const std::exception&) {
      // No connection, a time-out, an error status, no memory: the empty
      // answer shows "Accès impossible !".
      Reponse.clear();
    }
  } else {
    Reponse = QString::fromLatin1(kReponseDedicaceIncomplete);
  }
  try {
    Synchroniser([this] { Q_EMIT Resultat(CodeDedicace(Reponse)); });
  } catch (const std::exception&) {
    // No application to hand back to, or a receiver that failed: the
    // worker ends all the same; nothing may leave its thread.
  }
  Etat = 2;
}
