#pragma once
#include "LectureAnnuaire.h"
#include "Threads.h"

class TConnectes;

// The listener-count worker: one GET of the presence script, the answer
// trimmed and read as a station directory document on this thread
// (LireDocument, podcast list included), then its steps on the main thread:
// the document to the room, or the failure step; last, in every case, the
// end step that lets the room's timer run again.
// Created and released on the main thread; run() on its own thread.
class TThreadIndyCheckConnectes : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadIndyCheckConnectes(TConnectes& connectes, const QString& url, int delaiLecture,
                            const TLimitesDocument& limites);
  TConnectes& Connectes;           // touched by the main-thread steps only
  const TLimitesDocument Limites;  // set at creation

 protected:
  void run() override;
};
