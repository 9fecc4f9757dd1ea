#include "ListeImages.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>
#include <iterator>
#include <utility>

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

namespace {

// The sizes a tray or a menu asks for; a larger request gets the largest.
constexpr int kCotesIcone[] = {16, 22, 24, 32, 48, 64};

// An icon that draws its SVG at a size the first time that size is asked
// for, and keeps it. A tray shows one size (two with a menu): drawing every
// size up front kept about 35 KB of pictures per icon that nothing showed.
class TMoteurIconeSvg : public QIconEngine {
 public:
  explicit TMoteurIconeSvg(QString chemin) : chemin_(std::move(chemin)) {}

  QIconEngine* clone() const override { return new TMoteurIconeSvg(*this); }
  QString key() const override { return QStringLiteral("TMoteurIconeSvg"); }

  QSize actualSize(const QSize& taille, QIcon::Mode, QIcon::State) override {
    const int cote = std::min({taille.width(), taille.height(), kCotesIcone[std::size(kCotesIcone) - 1]});
    return cote > 0 ? QSize(cote, cote) : QSize();
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> tailles;
    for (int cote : kCotesIcone) tailles.append(QSize(cote, cote));
    return tailles;
  }

  QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
    return scaledPixmap(taille, mode, etat, 1);
  }

  // `taille` counts in the screen's pixels (QIcon::pixmap multiplied it by
  // the ratio): drawn at that size, up to the largest side times the ratio,
  // so that a screen of ratio 2 or 3 gets a sharp picture.
  QPixmap scaledPixmap(const QSize& taille, QIcon::Mode mode, QIcon::State, qreal ratio) override {
    const int plafond = qCeil(kCotesIcone[std::size(kCotesIcone) - 1] * std::max<qreal>(1, ratio));
    const int cote = std::min({taille.width(), taille.height(), plafond});
    if (cote <= 0) return {};
    const QSize vraie(cote, cote);
    QPixmap& image = images_[vraie.width()];
    if (image.isNull()) {
      QSvgRenderer rendu(chemin_);
      image = Rendre(rendu, vraie);
    }
    if (mode == QIcon::Normal || !qobject_cast<QApplication*>(QCoreApplication::instance())) return image;
    // Disabled, active or selected: as the style draws such pictures.
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, image, &option);
  }

  void paint(QPainter* peintre, const QRect& zone, QIcon::Mode mode, QIcon::State etat) override {
    const qreal ratio = peintre->device() ? peintre->device()->devicePixelRatio() : 1;
    QPixmap image = scaledPixmap(zone.size() * ratio, mode, etat, ratio);
    image.setDevicePixelRatio(ratio);
    const QSize taille = image.deviceIndependentSize().toSize().scaled(zone.size(), Qt::KeepAspectRatio);
    const QRect cible(
        zone.topLeft() + QPoint((zone.width() - taille.width()) / 2, (zone.height() - taille.height()) / 2), taille);
    peintre->drawPixmap(cible, image);
  }

 private:
  QString chemin_;
  QHash<int, QPixmap> images_;  // by side
};

}  // namespace

QIcon IconeSvg(const QString& chemin) { return QIcon(new TMoteurIconeSvg(chemin)); }

TListeImages* CreerIcones(QObject* proprietaire) {
  auto* liste = new TListeImages(QSize(16, 16), proprietaire);
  liste->setObjectName(QStringLiteral("Icones"));
  liste->Ajouter(IconeSvg(QStringLiteral(":/desktop/icone0.svg")));
  liste->Ajouter(IconeSvg(QStringLiteral(":/desktop/icone1.svg")));
  return liste;
}
