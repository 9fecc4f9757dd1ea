#include "ListeImages.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

TListeImages::TListeImages(QSize taille, QObject* parent) : QObject(parent), taille_(taille) {}

QIcon TListeImages::Icone(int index) const {
  if (index < 0 || index >= images_.size()) return {};
  return images_[index];
}

QPixmap TListeImages::Image(int index) const {
  const QIcon icone = Icone(index);
  return icone.isNull() ? QPixmap() : icone.pixmap(taille_);
}

void TListeImages::Ajouter(const QIcon& icone) { images_.append(icone); }

void TListeImages::Effacer() { images_.clear(); }

namespace {

QPixmap Rendre(QSvgRenderer& rendu, QSize taille) {
  QImage image(taille, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (rendu.isValid()) {
    QPainter p(&image);
    rendu.render(&p, QRectF(QPointF(0, 0), QSizeF(taille)));
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QPixmap RendreSvg(const QString& chemin, QSize taille) {
  QSvgRenderer rendu(chemin);
  return Rendre(rendu, taille);
}

QIcon IconeSvg(const QString& chemin) {
  // The drawing is read once for every size.
  QSvgRenderer rendu(chemin);
  QIcon icone;
  for (int cote : {16, 22, 24, 32, 48, 64}) icone.addPixmap(Rendre(rendu, QSize(cote, cote)));
  return icone;
}

TListeImages* CreerIcones(QObject* proprietaire) {
  auto* liste = new TListeImages(QSize(16, 16), proprietaire);
  liste->setObjectName(QStringLiteral("Icones"));
  liste->Ajouter(IconeSvg(QStringLiteral(":/desktop/icone0.svg")));
  liste->Ajouter(IconeSvg(QStringLiteral(":/desktop/icone1.svg")));
  return liste;
}
