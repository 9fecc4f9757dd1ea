#pragma once
#include "EtatMiseAJour.h"
#include "Threads.h"
#include "Version.h"

inline constexpr int kDelaiLectureVersionMs = 1500;

// The update check's worker: reads the version file and compares it with
// the running program's own version (read on this thread). Trouvee and
// Version are written before the hand-back and can be read afterwards.
// Created and released on the main thread; run() on its own thread.
class TThreadIndyMiseAJour : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadIndyMiseAJour(const QString& url, int delaiLecture = kDelaiLectureVersionMs, QObject* parent = nullptr);

  bool Trouvee = false;  // a newer version was found
  TVersion Version;      // what the server announced, as received

 Q_SIGNALS:
  // On the main thread, in every case, the worker waiting; the room applies
  // it with FinVerification. A receiver must not release this worker.
  void Termine(bool trouvee, const QString& texteVersion);

 protected:
  void run() override;
};
