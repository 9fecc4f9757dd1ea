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
    for (int x = 0; x < kLargeurBarre; ++x)
      barre_.setPixel(x, y, rangeeNoire || x >= 3 ? kNoir : CouleurRangee(y));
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

void TMiniSpectrum::RemplirTampon() {
  tampon_.fill(Qt::transparent);
  // The reading holds sound when its sum is not 0.
  if (!isEnabled() || niveaux_[0] == 0.0f) return;
  QPainter peintre(&tampon_);
  const int largeur = width();
  const int hauteur = height();
  for (int i = 0; i < kNombreBandes; ++i) {
    const float niveau = niveaux_[i + 1];
    if (!(niveau > 0.0f)) continue;  // 0, below 0, or not a number
    // A level above 1 is a full bar: the bar picture has no rows beyond it.
    const double v = std::min(1.0, static_cast<double>(niveau));
    const int h = static_cast<int>(v * hauteur);
    const int s = static_cast<int>(kHauteurBarre * v);
    if (h <= 0 || s <= 0) continue;  // nothing of the bar picture to stretch
    const int gauche = Arrondi(largeur / double(kNombreBandes) * i);
    const int droite = Arrondi(largeur / double(kNombreBandes) * (i + 1));
    peintre.drawImage(QRect(gauche, hauteur - h, droite - gauche, h), barreTransparente_,
                      QRect(0, kHauteurBarre - s, kLargeurBarre, s));
  }
}

void TMiniSpectrum::paintEvent(QPaintEvent*) {
  if (!isVisible()) return;
  RemplirTampon();
  QPainter(this).drawImage(0, 0, tampon_);
}

void TMiniSpectrum::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  tampon_ = QImage(e->size(), QImage::Format_ARGB32_Premultiplied);
}
