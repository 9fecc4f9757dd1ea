#pragma once
#include <QObject>
#include <QString>

#include "FormulaireNewsletter.h"
#include "Threads.h"

// The newsletter subscription: whether the dedication page offers it
// (NewsletterProposee, set anew by each "newsletter" line of the document and
// never on while the address field is in password mode), and the sending of
// the address on a worker with its result. Owns the worker reference
// ThreadNewsletter. Main thread only, apart from the worker's request.
class TNewsletter : public QObject {
  Q_OBJECT
 public:
  // `adresseStation`: the station server's base address, without a final "/".
  explicit TNewsletter(QString adresseStation, QObject* parent = nullptr);
  // Releases its worker, announcing nothing more.
  ~TNewsletter() override;

  // Read time-out of the post; tests shorten it.
  int DelaiLecture = kDelaiLectureNewsletterMs;

  bool NewsletterProposee() const { return newsletterProposee_; }
  const QString& Valeur() const { return valeur_; }
  // A subscription is on its way: from the click to the result step.
  bool EnvoiEnCours() const { return envoiEnCours_; }
  // The reference to the worker: a request on its way gets up to its overall
  // bound when the program ends.
  TReferenceThread ReferenceThread() { return {&threadNewsletter_, TLiberation::LaisserFinir}; }

 public Q_SLOTS:
  // The value of a "newsletter" line.
  void AppliquerNewsletter(const QString& valeur);
  // The address field's mode, from the dedication room.
  void DefinirModePasse(bool modePasse) { modePasse_ = modePasse; }
  // The text of the address field as it is: trimmed here, checked and posted
  // on the worker.
  void NewsLetterEnvoyerClick(const QString& adresseMail);

 Q_SIGNALS:
  // After each "newsletter" line: the offer, on or off.
  void PropositionChange(bool proposee);
  // A send starts: both buttons and the three fields disabled, DediInfo emptied.
  void EnvoiCommence();
  // The result step: the message, the controls enabled again, the focus.
  void EnvoiTermine(const TFinEnvoi& fin);

 private:
  void SurResultat(int code);

  QString adresseStation_;
  QString valeur_;
  bool newsletterProposee_ = false;
  bool modePasse_ = false;
  bool envoiEnCours_ = false;
  TThreadIndy* threadNewsletter_ = nullptr;  // ThreadNewsletter: at most one worker
};
