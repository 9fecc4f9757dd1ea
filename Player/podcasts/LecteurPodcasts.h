#pragma once
#include <QDateTime>
#include <QObject>

#include "LectureAnnuaire.h"

class QTimer;

// The podcast list of the last directory document and the podcast player's
// side of the seek bar. Owns HorlogePodcast (the position while a podcast
// plays) and HorlogeTextePodcast (the scrolling name). Main thread only.
class TLecteurPodcasts : public QObject {
  Q_OBJECT
 public:
  explicit TLecteurPodcasts(QObject* parent = nullptr);

  const TPodcasts& Podcasts() const { return podcasts_; }
  const QDateTime& DatePodcasts() const { return datePodcasts_; }

 public Q_SLOTS:
  void RemplirListePodcasts(const TPodcasts& podcasts, const QDateTime& date);
  // The sound unit opened a podcast of that length (seconds), moved it, closed it.
  void SurPodcastOuvert(int maximumSecondes);
  void SurPodcastPosition(int secondes);
  void SurPodcastFerme();

 Q_SIGNALS:
  void ListeChange(const TPodcasts& podcasts);
  // The seek bar: prepared for a podcast (its end written), moved, reset.
  void BarrePreparee(int maximumSecondes);
  void BarrePosition(int secondes);
  void BarreReinitialisee();

 private:
  QTimer* horlogePodcast_;
  QTimer* horlogeTextePodcast_;
  TPodcasts podcasts_;
  QDateTime datePodcasts_;
};
