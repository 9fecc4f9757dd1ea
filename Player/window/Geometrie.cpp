/*
 * Computes the window's numbers from plain arguments, keeping no state, so calls need no order.
 * The knob's two bounds feed a pair of opposite conversions between volume and position. The
 * screen area bounds where a saved or centred position may land, and the command line and clock
 * tests only read their arguments.
 */
#include "Geometrie.h"

#include <algorithm>
#include <cmath>

namespace Geometrie {

int Arrondi(double x) {
  // nearbyint rounds half to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(x));
}

// Negative result: 10 points give 13.33, so -13, which the window negates again for its pixel
// size.
int HauteurPolice(int points) { return -Arrondi(points * 96.0 / 72.0); }

int VolumeMin(int barreLeft) { return barreLeft - 4; }

int VolumeMax(int barreLeft, int barreWidth) { return barreLeft + barreWidth - 15; }

int PositionVolume(int volumeMin, int volumeMax, int volume) {
  return volumeMin + Arrondi((volumeMax - volumeMin) / 100.0 * volume);
}

int VolumeDepuisPosition(int x, int volumeMin, int volumeMax) {
  // A zero-length travel would divide by zero below.
  if (volumeMax == volumeMin) return 0;
  const int v = Arrondi(static_cast<double>(x - volumeMin) / (volumeMax - volumeMin) * 100.0);
  // Positions beyond either end of the travel give 0 or 100.
  return std::clamp(v, 0, 100);
}

QRect ZoneEcran(const QList<QRect>& zonesTravail) {
  // Starting from zero keeps the origin inside the result, even when the list is empty; screens
  // left of it extend it negatively.
  int gauche = 0, haut = 0, droite = 0, bas = 0;
  for (const QRect& z : zonesTravail) {
    gauche = std::min(gauche, z.left());
    haut = std::min(haut, z.top());
    droite = std::max(droite, z.right());
    bas = std::max(bas, z.bottom());
  }
  return QRect(QPoint(gauche, haut), QPoint(droite, bas));
}

QPoint PlacerDansZone(QPoint position, int w, int h, const QRect& zone) {
  // The left edge is applied last, so a window wider than the zone keeps its left side visible.
  // With a zone of 0 to 1919 and a width of 400, x stops at 1520.
  const int x = std::max(zone.left(), std::min(position.x(), zone.right() - w + 1));
  const int y = std::max(zone.top(), std::min(position.y(), zone.bottom() - h + 1));
  return {x, y};
}

QPoint PositionCentree(const QRect& zoneTravail, int w, int h) {
  // Integer division truncating toward zero, on exclusive right and bottom.
  const int largeur = zoneTravail.right() + 1 - zoneTravail.left();
  const int hauteur = zoneTravail.bottom() + 1 - zoneTravail.top();
  return {(largeur - w) / 2 + zoneTravail.left(), (hauteur - h) / 2 + zoneTravail.top()};
}

QRegion ContourFenetre(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  constexpr int diametre = 17;
  const double rayon = diametre / 2.0;
  QRegion region;
  // Row by row: a pixel of a corner belongs to the outline when its centre
  // lies inside the corner's ellipse.
  for (int y = 0; y < h; ++y) {
    int retrait = 0;
    double dy = -1;
    if (y < rayon)
      dy = rayon - (y + 0.5);
    else if (y >= h - rayon)
      dy = (y + 0.5) - (h - rayon);
    if (dy > 0) {
      const double dx = std::sqrt(std::max(0.0, rayon * rayon - dy * dy));
      // On row 0, dy is 8 and dx about 2.87, so 5.13 rounds up to 6 pixels removed.
      retrait = static_cast<int>(std::ceil(rayon - dx - 0.5));
      retrait = std::clamp(retrait, 0, w / 2);
    }
    region += QRect(retrait, y, w - 2 * retrait, 1);
  }
  // The close button sits in the top-right corner: that corner stays square.
  region += QRect(std::max(0, w - diametre), 0, std::min(w, diametre), std::min(h, diametre));
  return region;
}

bool EstNuit(int minuteDuJour, int debut, int fin) {
  const int s = debut % 1440;
  const int e = fin % 1440;
  if (s < e) return minuteDuJour >= s && minuteDuJour < e;
  // Reached when the range crosses midnight: from 1320 to 360, minute 1380 is night and 600 is
  // not. Equal bounds make every minute night.
  return minuteDuJour >= s || minuteDuJour < e;
}

bool LanceParDemarrage(const QStringList& arguments) {
  // A second argument makes this false.
  return arguments.size() == 1 && arguments.first().compare(QLatin1String("/P"), Qt::CaseInsensitive) == 0;
}

int SaisonLigneCommande(const QStringList& arguments) {
  // Zero means no season was requested; only the first argument counts.
  if (arguments.isEmpty()) return 0;
  const QString& a = arguments.first();
  for (int n = 1; n <= 4; ++n)
    if (a == QStringLiteral("/%1").arg(n)) return n;
  return 0;
}

}  // namespace Geometrie
