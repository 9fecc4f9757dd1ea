#pragma once
#include "LectureAnnuaire.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// The station directory document's effects, on the main thread. The document
// is read on the worker that received it (LireDocument); this room applies
// the result: it keeps the podcast list and the time the last list came, and
// announces each line's effect with a signal, in the order of the lines.
// Main thread only.
class TDocumentAnnuaire : public QObject {
  Q_OBJECT
 public:
  explicit TDocumentAnnuaire(QObject* parent = nullptr);

  const TPodcasts& Podcasts() const { return podcasts_; }
  // When the last "podcasts" line came (local time); invalid before.
  const QDateTime& DatePodcasts() const { return datePodcasts_; }

 public Q_SLOTS:
  void Appliquer(const TDocumentLu& document);

 Q_SIGNALS:
  // "con" and "msg": the listener-count request's interval.
  void IntervalleCheckConnectesChange(int millisecondes);
  // "con": the listener-count label back to its idle state, then its text
  // ("3 connectés", "1 connecté", or empty).
  void ConnectesReinitialises();
  void NombreConnectesChange(const QString& texte);
  // "msg": the hosts' message as it came.
  void MessageRecu(const QString& valeur);
  // "dedi": 0 mail mode, 1 password mode, anything else (-1: not a number)
  // closes the dedication box.
  void ModeDedicaceChange(int mode);
  // "newsletter": the value as it came ("1" offers the newsletter).
  void NewsletterChange(const QString& valeur);
  // "season": the value, -1 when not a number.
  void SaisonChange(int saison);
  // "podcasts": the list as it now is, and DatePodcasts.
  void PodcastsChange(const TPodcasts& podcasts, const QDateTime& date);

 private:
  TPodcasts podcasts_;
  QDateTime datePodcasts_;
};
