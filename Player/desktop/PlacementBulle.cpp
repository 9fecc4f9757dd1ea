/*
 * Works out a cartoon balloon's place and outline from plain rectangles, with no state kept
 * between calls. The spaces measured by EspacesAutour feed ChoisirPosition, which tries the four
 * positions and falls back on PlusGrandQuart. The position it returns goes to PlacerBulle for the
 * window and panel rectangles, then with the window's size to FormeBulle for the outline. Both
 * must get the same position, or the drawn arrow no longer ends at the computed tip.
 */
#include "PlacementBulle.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>

TEspacesBulle EspacesAutour(const QRect& ecran, const QRect& ancre) {
  // The anchor's centre and half sizes; for a point both halves are 0.
  const int largeur = std::max(0, ancre.width());
  const int hauteur = std::max(0, ancre.height());
  const int x = ancre.x() + largeur / 2;
  const int y = ancre.y() + hauteur / 2;
  const int demiLargeur = largeur / 2;
  const int demiHauteur = hauteur / 2;
  TEspacesBulle e;
  // The tip sits ArrowOffset inside the window, so a balloon opening left also covers that much on
  // the anchor's other side: the offset adds to the width available. Vertically the arrow takes
  // ArrowHeight from the room instead. For a point at (100, 500) on a 1920x1080 screen at the
  // origin: left 110, above 470, right 1830, below 550.
  e.Gauche = x - ecran.x() - demiLargeur + ArrowOffset - MargeEcran;
  e.Dessus = y - ecran.y() - demiHauteur - ArrowHeight - MargeEcran;
  e.Droite = ecran.x() + ecran.width() - x - demiLargeur + ArrowOffset - MargeEcran;
  e.Dessous = ecran.y() + ecran.height() - y - demiHauteur - ArrowHeight - MargeEcran;
  return e;
}

TQuartBulle PlusGrandQuart(const TEspacesBulle& espaces) {
  // 64-bit, so that the areas compared below cannot overflow an int.
  const qint64 gauche = std::max(0, espaces.Gauche);
  const qint64 dessus = std::max(0, espaces.Dessus);
  const qint64 droite = std::max(0, espaces.Droite);
  const qint64 dessous = std::max(0, espaces.Dessous);
  struct Quart {
    TALHintBalloonArrowPosition position;
    qint64 largeur;
    qint64 hauteur;
  };
  // In this order, so that a tie goes to the first.
  const Quart quarts[] = {{AboveLeft, gauche, dessus},
                          {BelowLeft, gauche, dessous},
                          {AboveRight, droite, dessus},
                          {BelowRight, droite, dessous}};
  const Quart* meilleur = &quarts[0];
  for (const Quart& q : quarts) {
    // Strictly greater keeps the earlier quarter on a tie; with no room anywhere the result stays
    // AboveLeft.
    if (q.largeur * q.hauteur > meilleur->largeur * meilleur->hauteur) meilleur = &q;
  }
  return {meilleur->position, QSize(static_cast<int>(meilleur->largeur), static_cast<int>(meilleur->hauteur))};
}

namespace {

bool Tient(const TEspacesBulle& e, QSize panneau, int position) {
  const int largeur = (position == AboveLeft || position == BelowLeft) ? e.Gauche : e.Droite;
  const int hauteur = (position == AboveLeft || position == AboveRight) ? e.Dessus : e.Dessous;
  return largeur >= panneau.width() && hauteur >= panneau.height();
}

bool AuDessus(TALHintBalloonArrowPosition position) { return position == AboveLeft || position == AboveRight; }

}  // namespace

TALHintBalloonArrowPosition ChoisirPosition(const TEspacesBulle& espaces, QSize panneau, int demandee) {
  // In C++ the remainder of a negative number is negative, hence the second step: -1 gives 3, and
  // the positions are then tried as 3, 0, 1, 2.
  const int depart = ((demandee % 4) + 4) % 4;
  for (int i = 0; i < 4; ++i) {
    const int position = (depart + i) % 4;
    if (Tient(espaces, panneau, position)) return static_cast<TALHintBalloonArrowPosition>(position);
  }
  return PlusGrandQuart(espaces).Position;
}

QPoint PointAncre(const QRect& ancre, TALHintBalloonArrowPosition position) {
  const int gauche = ancre.x();
  // Not QRect::right(), which is x + width - 1: the corner lies one past the last pixel.
  const int droite = ancre.x() + std::max(0, ancre.width());
  const int haut = ancre.y();
  const int bas = ancre.y() + std::max(0, ancre.height());
  switch (position) {
    case AboveLeft:
      return {gauche, haut};
    case AboveRight:
      return {droite, haut};
    case BelowLeft:
      return {gauche, bas};
    case BelowRight:
      return {droite, bas};
  }
  return {gauche, haut};
}

TPlacementBulle PlacerBulle(const QRect& ancre, TALHintBalloonArrowPosition position, QSize panneau) {
  TPlacementBulle p;
  p.Position = position;
  p.Ancre = PointAncre(ancre, position);
  // Below the anchor, the panel starts under the arrow and the 2 rows over its tip. A 200x100
  // panel gives a 201x123 window with the panel at y 22; above, the window is 201x119 with the
  // panel at y 0.
  const int hautPanneau = AuDessus(position) ? 0 : ArrowHeight + 2;
  const int hauteurClient =
      AuDessus(position) ? panneau.height() + ArrowHeight - 1 : hautPanneau + panneau.height() + 1;
  // The minimum of 41 keeps the arrow's offset and base inside the window when the panel is very
  // narrow.
  const int largeur = std::max(panneau.width() + 1, ArrowOffset + ArrowWidth + 1);
  const int hauteur = std::max(hauteurClient, ArrowHeight + 2);
  p.Panneau = QRect(0, hautPanneau, panneau.width(), panneau.height());
  // The arrow's tip: at the bottom edge (above) or 2 pixels from the top
  // (below), ArrowOffset from the side the balloon does not extend to.
  const bool aGauche = position == AboveLeft || position == BelowLeft;
  p.PointeFleche = QPoint(aGauche ? largeur - ArrowOffset : ArrowOffset, AuDessus(position) ? hauteur : 2);
  // Subtracting the tip's place in the window makes the tip land exactly on the anchor.
  p.Fenetre = QRect(p.Ancre - p.PointeFleche, QSize(largeur, hauteur));
  return p;
}

QRegion RectangleArrondi(const QRect& rectangle, int diametre) {
  if (rectangle.isEmpty()) return {};
  const double rayon = std::max(0, diametre) / 2.0;
  const int rangsCoin = static_cast<int>(std::ceil(rayon));
  QRegion region;
  const int hauteur = rectangle.height();
  for (int i = 0; i < hauteur; ++i) {
    // Distance in rows from the nearer horizontal edge.
    const int depuisBord = std::min(i, hauteur - 1 - i);
    if (depuisBord >= rangsCoin) {
      // The straight middle, added at once.
      const int fin = hauteur - 1 - rangsCoin;
      region += QRect(rectangle.x(), rectangle.y() + i, rectangle.width(), fin - i + 1);
      // Jumps to the last straight row; the loop's increment then moves on to the bottom corner
      // rows.
      i = fin;
      continue;
    }
    // Measured from the row's centre, hence the half pixel. With diameter 7 (radius 3.5) the four
    // corner rows are inset by 2, 1, 0 and 0. The clamp to half the width keeps a narrow
    // rectangle's rows from getting a negative width.
    const double dy = rayon - (depuisBord + 0.5);
    const double dx = std::sqrt(std::max(0.0, rayon * rayon - dy * dy));
    const int retrait = std::clamp(static_cast<int>(std::ceil(rayon - dx - 0.5)), 0, rectangle.width() / 2);
    region += QRect(rectangle.x() + retrait, rectangle.y() + i, rectangle.width() - 2 * retrait, 1);
  }
  return region;
}

QRegion FormeBulle(QSize fenetre, TALHintBalloonArrowPosition position) {
  const int l = fenetre.width();
  const int h = fenetre.height();
  QRect corps;
  QPolygon fleche;
  switch (position) {
    case AboveLeft:
      // The body runs 2 rows past the arrow's base line at h - ArrowHeight, so the two shapes
      // overlap and join without a gap.
      corps = QRect(0, 0, l, h - ArrowHeight + 2);
      fleche << QPoint(l - ArrowWidth - ArrowOffset, h - ArrowHeight) << QPoint(l - ArrowOffset, h)
             << QPoint(l - ArrowOffset, h - ArrowHeight);
      break;
    case AboveRight:
      corps = QRect(0, 0, l, h - ArrowHeight + 2);
      fleche << QPoint(ArrowOffset, h - ArrowHeight) << QPoint(ArrowOffset, h)
             << QPoint(ArrowOffset + ArrowWidth, h - ArrowHeight);
      break;
    case BelowLeft:
      corps = QRect(0, ArrowHeight + 2, l, h - ArrowHeight - 2);
      fleche << QPoint(l - ArrowOffset, 2) << QPoint(l - ArrowOffset, ArrowHeight + 2)
             << QPoint(l - ArrowOffset - ArrowWidth, ArrowHeight + 2);
      break;
    case BelowRight:
      corps = QRect(0, ArrowHeight + 2, l, h - ArrowHeight - 2);
      fleche << QPoint(ArrowOffset, 2) << QPoint(ArrowOffset, ArrowHeight + 2)
             << QPoint(ArrowOffset + ArrowWidth, ArrowHeight + 2);
      break;
  }
  return RectangleArrondi(corps, DiametreCoin) + QRegion(fleche, Qt::WindingFill);
}

QRegion FormePanneau(QSize panneau, int retrait) {
  // An inset that leaves no width or height gives an empty region.
  return RectangleArrondi(QRect(QPoint(0, 0), panneau).adjusted(retrait, retrait, -retrait, -retrait), DiametreCoin);
}

QRegion ContourInterieur(const QRegion& region) {
  // A pixel is interior when its left, right, upper and lower neighbours are all in the region;
  // diagonals are not looked at. A 3x3 square keeps only its centre as interior, so its outline is
  // the other 8 pixels.
  const QRegion interieur =
      region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1) & region.translated(0, -1);
  return region - interieur;
}
