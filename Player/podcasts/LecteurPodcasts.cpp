#include "LecteurPodcasts.h"

#include "Horloge.h"

TLecteurPodcasts::TLecteurPodcasts(QObject* parent)
    : QObject(parent),
      horlogePodcast_(CreerHorloge(this, "HorlogePodcast", 200)),
      horlogeTextePodcast_(CreerHorloge(this, "HorlogeTextePodcast", 150)) {
  setObjectName(QStringLiteral("LecteurPodcasts"));
}

void TLecteurPodcasts::RemplirListePodcasts(const TPodcasts& podcasts, const QDateTime& date) {
  podcasts_ = podcasts;
  datePodcasts_ = date;
  Q_EMIT ListeChange(podcasts_);
}

void TLecteurPodcasts::SurPodcastOuvert(int maximumSecondes) {
  Q_EMIT BarrePreparee(qMax(0, maximumSecondes));
  horlogePodcast_->start();
}

void TLecteurPodcasts::SurPodcastPosition(int secondes) { Q_EMIT BarrePosition(qMax(0, secondes)); }

void TLecteurPodcasts::SurPodcastFerme() {
  horlogePodcast_->stop();
  Q_EMIT BarreReinitialisee();
}
