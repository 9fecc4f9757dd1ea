#include "ListeImages.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <iterator>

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

constexpr int kCotesIcone[] = {16, 22, 24, 32, 48, 64};
constexpr const char* kDessinsIcones[] = {":/desktop/icone0.svg", ":/desktop/icone1.svg"};

// Drawn on a QImage: any thread may draw.
QImage RendreImage(QSvgRenderer& rendu, QSize taille) {
  QImage image(taille, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (rendu.isValid()) {
    QPainter p(&image);
    rendu.render(&p, QRectF(QPointF(0, 0), QSizeF(taille)));
  }
  return image;
}

QPixmap Rendre(QSvgRenderer& rendu, QSize taille) { return QPixmap::fromImage(RendreImage(rendu, taille)); }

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

QList<QList<QImage>> DessinerIcones() {
  QList<QList<QImage>> dessins;
  for (const char* chemin : kDessinsIcones) {
    // The drawing is read once for every size.
    QSvgRenderer rendu(QString::fromLatin1(chemin));
    QList<QImage> tailles;
    for (int cote : kCotesIcone) tailles.append(RendreImage(rendu, QSize(cote, cote)));
    dessins.append(tailles);
  }
  return dessins;
}

TListeImages* CreerIcones(QObject* proprietaire, const QList<QList<QImage>>& dessins) {
  const QList<QList<QImage>> images = dessins.size() == static_cast<qsizetype>(std::size(kDessinsIcones)) ? dessins : DessinerIcones();
  auto* liste = new TListeImages(QSize(16, 16), proprietaire);
  liste->setObjectName(QStringLiteral("Icones"));
  for (const QList<QImage>& tailles : images) {
    QIcon icone;
    for (const QImage& image : tailles) icone.addPixmap(QPixmap::fromImage(image));
    liste->Ajouter(icone);
  }
  return liste;
}
