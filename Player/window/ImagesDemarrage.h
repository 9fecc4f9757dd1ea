#pragma once
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <future>

// The pictures the window shows first (the skin's background and buttons,
// the program's icon, the menus' and the podcast rows' pictures), decoded on
// a worker thread while the main thread builds the controls and lays out
// their texts: decoded one after the other on the main thread, they were a
// third of the window's construction.
// QImage and QImageReader are reentrant; the pixmaps are made from the
// images on the main thread. Main thread only (the worker is internal).
class TImagesDemarrage {
 public:
  // Starts decoding `chemins` (resource paths), in that order, for a screen
  // of pixel ratio `ratio` (see Ressources::ImageEcran).
  TImagesDemarrage(const QStringList& chemins, qreal ratio);
  // Waits for the worker when it still runs.
  ~TImagesDemarrage();
  TImagesDemarrage(const TImagesDemarrage&) = delete;
  TImagesDemarrage& operator=(const TImagesDemarrage&) = delete;

  // The pixmap of that path (waits for the worker the first time), made
  // once and shared by every control that shows it; a null pixmap when the
  // path was not in the list or could not be read.
  QPixmap Prendre(const QString& chemin);

  // The decoding of one picture, as the worker does it.
  static QImage Decoder(const QString& chemin, qreal ratio);

 private:
  void Attendre();

  std::future<QHash<QString, QImage>> travail_;
  QHash<QString, QImage> images_;
  QHash<QString, QPixmap> pixmaps_;
};
