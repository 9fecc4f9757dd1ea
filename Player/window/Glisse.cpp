/*
 * Works out where a window goes while it is dragged and after it is let go. PositionTiree clamps
 * the dragged place to the zone. At the release, Lancer turns the last way covered into a
 * TGlissement, which Pas advances by one tick a call and Arrete tests for its end.
 */
#include "Glisse.h"

#include <algorithm>
#include <cmath>

#include "Geometrie.h"

namespace Glisse {

namespace {
// The edges as the window's own arithmetic knows them: right and bottom are
// one past the last pixel.
int Droite(const QRect& zone) { return zone.x() + zone.width(); }
int Bas(const QRect& zone) { return zone.y() + zone.height(); }
}  // namespace

QPoint PositionTiree(QPoint curseur, QPoint sourisAuClic, QPoint positionAuClic, QSize taille, const QRect& zone) {
  const QPoint voulue = curseur - sourisAuClic + positionAuClic;
  // The max is applied last, so a window larger than the zone rests against its left and top
  // edges.
  return {std::max(zone.x(), std::min(voulue.x(), Droite(zone) - taille.width() + 1)),
          std::max(zone.y(), std::min(voulue.y(), Bas(zone) - taille.height() + 1))};
}

TGlissement Lancer(QPoint position, QPoint echantillon) {
  TGlissement g;
  g.px = static_cast<float>(position.x());
  g.py = static_cast<float>(position.y());
  g.vx = static_cast<float>(position.x() - echantillon.x()) / kDiviseurVitesse;
  g.vy = static_cast<float>(position.y() - echantillon.y()) / kDiviseurVitesse;
  return g;
}

bool Arrete(const TGlissement& g) { return g.vx * g.vx + g.vy * g.vy < kVitesseArret; }

QPoint Pas(TGlissement& g, QSize taille, const QRect& zone) {
  float x = g.vx * kFrottement + g.px;
  float y = g.vy * kFrottement + g.py;
  g.vx = x - g.px;
  g.vy = y - g.py;
  const float gauche = static_cast<float>(zone.x());
  const float haut = static_cast<float>(zone.y());
  const float droite = static_cast<float>(Droite(zone) - taille.width());
  const float bas = static_cast<float>(Bas(zone) - taille.height());
  if (x < gauche) {
    x = gauche + std::fabs(gauche - x);
    g.vx = -g.vx;
  }
  if (y < haut) {
    y = haut + std::fabs(haut - y);
    g.vy = -g.vy;
  }
  // One pixel past the edge is tolerated, as in a drag; beyond it the overshoot is mirrored: with
  // droite at 800, 803 becomes 797.
  if (x > droite + 1) {
    x = droite - std::fabs(droite - x);
    g.vx = -g.vx;
  }
  if (y > bas + 1) {
    y = bas - std::fabs(bas - y);
    g.vy = -g.vy;
  }
  g.px = x;
  g.py = y;
  // Only the returned place is rounded: g keeps its fractions, so speeds under a pixel per tick
  // still add up.
  return {Geometrie::Arrondi(x), Geometrie::Arrondi(y)};
}

}  // namespace Glisse
