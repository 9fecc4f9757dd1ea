#pragma once
#include <QObject>
#include <QString>

class QTimer;

// What is on air: the last title and artist the stream announced, and the
// two timers of their display (HorlogeAfficheTitreArtiste lays them out,
// HorlogeTitreArtisteDefilant scrolls a line that does not fit). Main thread.
class TTitreArtiste : public QObject {
  Q_OBJECT
 public:
  explicit TTitreArtiste(QObject* parent = nullptr);

  const QString& Titre() const { return titre_; }
  const QString& Artiste() const { return artiste_; }

 public Q_SLOTS:
  // The end of the window's construction: the display timer runs.
  void Demarrer();
  // The stream's metadata changed (queued from the sound unit).
  void SurTitreChange(const QString& titre, const QString& artiste);

 Q_SIGNALS:
  void TitreArtisteChange(const QString& titre, const QString& artiste);

 private:
  QTimer* horlogeAfficheTitreArtiste_;
  QTimer* horlogeTitreArtisteDefilant_;
  QString titre_;
  QString artiste_;
};
