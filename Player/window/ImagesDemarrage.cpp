#include "ImagesDemarrage.h"

#include "Ressources.h"

#include <system_error>
#include <utility>

TImagesDemarrage::TImagesDemarrage(const QStringList& chemins, qreal ratio) {
  try {
    travail_ = std::async(std::launch::async, [chemins, ratio] {
      QHash<QString, QImage> images;
      for (const QString& chemin : chemins) images.insert(chemin, Decoder(chemin, ratio));
      return images;
    });
  } catch (const std::system_error&) {
    // No thread to be had: every picture is then decoded by the window as
    // it asks for it (Prendre hands null pixmaps), only later.
  }
}

TImagesDemarrage::~TImagesDemarrage() {
  if (travail_.valid()) travail_.wait();
}

QImage TImagesDemarrage::Decoder(const QString& chemin, qreal ratio) {
  QImage image = Ressources::ImageEcran(chemin, ratio);
  // The pixmap of a picture with transparency is premultiplied: converted
  // here, the main thread only wraps it.
  if (image.hasAlphaChannel()) image.convertTo(QImage::Format_ARGB32_Premultiplied);
  return image;
}

void TImagesDemarrage::Attendre() {
  if (!travail_.valid()) return;
  images_ = travail_.get();
}

QPixmap TImagesDemarrage::Prendre(const QString& chemin) {
  Attendre();
  auto trouve = pixmaps_.constFind(chemin);
  if (trouve == pixmaps_.constEnd()) {
    QImage image = images_.take(chemin);
    if (image.isNull()) return {};
    trouve = pixmaps_.insert(chemin, QPixmap::fromImage(std::move(image)));
  }
  return *trouve;
}
