#pragma once
#include <QList>
#include <QString>

#include <optional>

#include "ClientHttp.h"
#include "FormulaireDedicace.h"
#include "FormulaireNewsletter.h"
#include "Threads.h"

// A form for a station script, checked and built on the main thread.
struct TEnvoiFormulaire {
  // The fields; none when the check refused the form: nothing is sent and
  // ReponseSansEnvoi stands for the answer.
  std::optional<QList<TChampFormulaire>> Champs;
  QString ReponseSansEnvoi;
  // The result code of the trimmed answer (empty after a failed request).
  int (*Code)(const QString& reponse) = nullptr;
};

// The dedication: sent when complete (DedicaceComplete), "4" otherwise.
TEnvoiFormulaire EnvoiDedicace(const TDedicace& dedicace);
// The newsletter subscription: sent when the address is valid, "2" otherwise.
TEnvoiFormulaire EnvoiNewsletter(const QString& adresseMail);

// The worker that posts a form (ThreadDedicace, ThreadNewsletter): the post,
// the answer trimmed into Reponse (empty after a failed request), and the
// result code handed back. Etat is 0 while it works and 2 once its result was
// handed back. Created and released on the main thread; run() on its own
// thread.
class TThreadFormulaire : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadFormulaire(const QString& url, int delaiLecture, TEnvoiFormulaire envoi, QObject* parent = nullptr);

 Q_SIGNALS:
  // On the main thread, the worker waiting: the code of the result table.
  // A receiver must not release this worker.
  void Resultat(int code);

 protected:
  void run() override;

 private:
  const TEnvoiFormulaire envoi_;
};
