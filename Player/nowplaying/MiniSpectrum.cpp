#include "MiniSpectrum.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kNoir = 0xFF000000;

// Round half to even (the default rounding mode).
int Arrondi(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

QRgb TMiniSpectrum::CouleurRangee(int y) {
  // Crimson (141, 14, 39) at the top towards gold (167, 140, 9).
  const auto melange = [y](int c1, int c2) { return Arrondi(c1 + (c2 - c1) * y / double(kHauteurBarre)); };
  return qRgb(melange(141, 167), melange(14, 140), melange(39, 9));
}

TMiniSpectrum::TMiniSpectrum(QWidget* owner) : QWidget(owner) {
  // Drawn on its parent's surface: the skin shows between the bars.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);

  // Segments two rows high (the topmost one row) under black rows, three
  // coloured columns and a black gap of two on the right.
  barre_ = QImage(kLargeurBarre, kHauteurBarre, QImage::Format_RGB32);
  for (int y = 0; y < kHauteurBarre; ++y) {
    const bool rangeeNoire = (kHauteurBarre - 1 - y) % 3 == 2;
    for (int x = 0; x < kLargeurBarre; ++x) barre_.setPixel(x, y, rangeeNoire || x >= 3 ? kNoir : CouleurRangee(y));
  }
  // Black is the transparent colour: the bars are copied with their black
  // already transparent, so the back buffer needs no colour key per paint.
  barreTransparente_ = barre_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < kHauteurBarre; ++y)
    for (int x = 0; x < kLargeurBarre; ++x)
      if (barreTransparente_.pixel(x, y) == kNoir) barreTransparente_.setPixel(x, y, 0);

  resize(80, 22);
  tampon_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
}

TMiniSpectrum::TBarre TMiniSpectrum::Barre(const std::array<float, 30>& niveaux, int i) const {
  TBarre barre;
  const int largeur = width();
  barre.Gauche = Arrondi(largeur / double(kNombreBandes) * i);
  barre.Droite = Arrondi(largeur / double(kNombreBandes) * (i + 1));
  // The reading holds sound when its sum is not 0.
  if (!isEnabled() || niveaux[0] == 0.0f) return barre;
  const float niveau = niveaux[i + 1];
  if (!(niveau > 0.0f)) return barre;  // 0, below 0, or not a number
  // A level above 1 is a full bar: the bar picture has no rows beyond it.
  const double v = std::min(1.0, static_cast<double>(niveau));
  const int h = static_cast<int>(v * height());
  const int s = static_cast<int>(kHauteurBarre * v);
  if (h <= 0 || s <= 0) return barre;  // nothing of the bar picture to stretch
  barre.Hauteur = h;
  barre.Rangees = s;
  return barre;
}

void TMiniSpectrum::RemplirTampon() {
  tampon_.fill(Qt::transparent);
  if (!isEnabled() || niveaux_[0] == 0.0f) return;
  QPainter peintre(&tampon_);
  const int hauteur = height();
  for (int i = 0; i < kNombreBandes; ++i) {
    const TBarre b = Barre(niveaux_, i);
    if (b.Hauteur == 0) continue;
    peintre.drawImage(QRect(b.Gauche, hauteur - b.Hauteur, b.Droite - b.Gauche, b.Hauteur), barreTransparente_,
                      QRect(0, kHauteurBarre - b.Rangees, kLargeurBarre, b.Rangees));
  }
}

QRegion TMiniSpectrum::ZoneChangee(const std::array<float, 30>& avant, const std::array<float, 30>& apres) const {
  QRegion zone;
  for (int i = 0; i < kNombreBandes; ++i) {
    const TBarre a = Barre(avant, i);
    const TBarre b = Barre(apres, i);
    if (a == b) continue;
    const int haute = std::max(a.Hauteur, b.Hauteur);
    zone += QRect(b.Gauche, height() - haute, b.Droite - b.Gauche, haute);
  }
  return zone;
}

void TMiniSpectrum::Actualiser(const std::array<float, 30>& niveaux) {
  const QRegion zone = ZoneChangee(niveaux_, niveaux);
  niveaux_ = niveaux;
  if (!zone.isEmpty()) repaint(zone);
}

void TMiniSpectrum::paintEvent(QPaintEvent*) {
  if (!isVisible()) return;
  RemplirTampon();
  // Clipped to what the paint asks for: a tick repaints only the bars that moved.
  QPainter(this).drawImage(0, 0, tampon_);
}

void TMiniSpectrum::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  tampon_ = QImage(e->size(), QImage::Format_ARGB32_Premultiplied);
}
