#pragma once
#include "FormulaireDedicace.h"
#include "Threads.h"

// The dedication worker: checks the form, posts it to the dedication script
// and hands the result code back. The fields and the address are set at
// creation; Reponse holds the trimmed answer ("4" when the form was
// incomplete and nothing was sent, empty after a failed request). Etat is 0
// while it works and 2 once its result was handed back.
// Created and released on the main thread; run() on its own thread.
class TThreadDedicace : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadDedicace(const TDedicace& dedicace, const QString& url, int delaiLecture = kDelaiLectureDedicaceMs,
                  QObject* parent = nullptr);

  const QString Pseudo;
  const QString PasseMail;
  const QString Dedicace;
  const bool ModePasse;

 Q_SIGNALS:
  // On the main thread, the worker waiting: the code of the result table
  // (CodeDedicace of Reponse). A receiver must not release this worker.
  void Resultat(int code);

 protected:
  void run() override;
};
