#include "ThreadIndyCheckConnectes.h"

#include <exception>

#include "ClientHttp.h"
#include "Connectes.h"
#include "Decodage.h"

TThreadIndyCheckConnectes::TThreadIndyCheckConnectes(TConnectes& connectes, const QString& url, int delaiLecture,
                                                     const TLimitesDocument& limites)
    : TThreadIndy(url, delaiLecture), Connectes(connectes), Limites(limites) {}

void TThreadIndyCheckConnectes::run() {
  Etat = 1;
  const auto interrompre = [this] { return isInterruptionRequested(); };
  bool reussi = false;
  try {
    {
      TClientHttp client;
      PreparerClient(client);
      Reponse = Rogner(client.GetTexte(URL));
    }
    const TDocumentLu document = LireDocument(Reponse, Limites, interrompre);
    // A released worker hands nothing back but its last step.
    if (!isInterruptionRequested()) Synchroniser([this, &document] { Connectes.AppliquerReponse(document); });
    reussi = true;
  } catch (const std::exception&) {
    // A failed request (TErreurHttp), memory running out while reading the
    // answer, or an error while applying it, carried back: all are a failed
    // request, shown by the failure step.
  }
  try {
    if (!reussi && !isInterruptionRequested()) Synchroniser([this] { Connectes.EchecConnectes(); });
  } catch (const std::exception&) {
    // No application left to hand back to, or the step failed: the last
    // step still runs.
  }
  Etat = 0;
  try {
    Synchroniser([this] { Connectes.FinConnectes(*this); });
  } catch (const std::exception&) {
    // No application left to hand back to: the worker ends all the same.
  }
}
