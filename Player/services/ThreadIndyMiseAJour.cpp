#include "ThreadIndyMiseAJour.h"

#include <exception>

#include "ClientHttp.h"

TThreadIndyMiseAJour::TThreadIndyMiseAJour(const QString& url, int delaiLecture, QObject* parent)
    : TThreadIndy(url, delaiLecture, parent) {}

void TThreadIndyMiseAJour::run() {
  Trouvee = false;
  try {
    {
      TClientHttp client;
      PreparerClient(client);  // the time-outs, and the transfer stopped when the worker is released
      // Taken as it comes: a final line break makes it unreadable.
      Version.Texte = client.GetTexte(URL);
    }
    Trouvee = LireVersion(Version) && EstPlusRecente(Version, VersionCourante());
  } catch (const std::exception&) {
    // A failed request, or a program without its version block: not found,
    // the next check comes 10 hours later.
    Trouvee = false;
  }
  try {
    Synchroniser([this] { Q_EMIT Termine(Trouvee, Version.Texte); });
  } catch (const std::exception&) {
    // No application to hand back to, or a receiver that failed: the
    // worker ends all the same; nothing may leave its thread.
  }
}
