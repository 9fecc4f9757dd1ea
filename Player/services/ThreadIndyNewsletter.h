#pragma once
#include "FormulaireNewsletter.h"
#include "Threads.h"

// The newsletter worker: checks the address, posts it to the newsletter
// script and hands the result code back. Reponse holds the trimmed answer
// ("2" when the address was invalid and nothing was sent, empty after a
// failed request). Created and released on the main thread; run() on its own
// thread.
class TThreadIndyNewsletter : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadIndyNewsletter(const QString& adresseMail, const QString& url, int delaiLecture = kDelaiLectureNewsletterMs,
                        QObject* parent = nullptr);

  const QString AdresseMail;

 Q_SIGNALS:
  // On the main thread, the worker waiting: the code of the result table
  // (CodeNewsletter of Reponse). A receiver must not release this worker.
  void Resultat(int code);

 protected:
  void run() override;
};
