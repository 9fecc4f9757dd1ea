#pragma once
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

// Where a cartoon balloon goes on the screen and what shape it takes: pure
// arithmetic, without widgets, used by TALHintBalloon.
//
// The balloon points at an anchor (a control's corner, or a point) with a
// triangular arrow; it opens in one of the four quarters around the anchor,
// the arrow on the side that faces it.

// Size of the arrow and its distance from the balloon's side.
inline constexpr int ArrowHeight = 20;
inline constexpr int ArrowWidth = 20;   // width of the arrow's base
inline constexpr int ArrowOffset = 20;  // from the balloon's side to the arrow's vertical edge
// Corner ellipse of the outline, and the margin kept from the screen's edges.
inline constexpr int DiametreCoin = 7;
inline constexpr int MargeEcran = 10;

// Where the balloon lies relative to its anchor (and so where its arrow is).
enum TALHintBalloonArrowPosition {
  AboveLeft = 0,   // arrow on the bottom edge, near the right side
  AboveRight = 1,  // arrow on the bottom edge, near the left side
  BelowLeft = 2,   // arrow on the top edge, near the right side
  BelowRight = 3   // arrow on the top edge, near the left side
};

// Room around the anchor, each side from the anchor's edge to the screen's
// margin (negative when the anchor lies outside the screen).
struct TEspacesBulle {
  int Gauche = 0;
  int Dessus = 0;
  int Droite = 0;
  int Dessous = 0;
};

// `ecran`: the screen's rectangle; `ancre`: the control's rectangle on the
// screen, or an empty rectangle at the point (width and height 0).
TEspacesBulle EspacesAutour(const QRect& ecran, const QRect& ancre);

// The largest of the four quarters (left x above, left x below, right x
// above, right x below; a tie goes to the first in that order): its position
// and its size, the greatest panel the balloon may take. A negative space
// counts as 0.
struct TQuartBulle {
  TALHintBalloonArrowPosition Position = AboveLeft;
  QSize Taille;
};
TQuartBulle PlusGrandQuart(const TEspacesBulle& espaces);

// The first position, from `demandee` on in the order 0, 1, 2, 3, 0 ...,
// whose two spaces hold a panel of that size; the largest quarter's when
// none does. A `demandee` outside 0..3 is taken modulo 4.
TALHintBalloonArrowPosition ChoisirPosition(const TEspacesBulle& espaces, QSize panneau, int demandee);

// The anchor's corner that goes with the position (the point itself for an
// empty rectangle): top-left for 0, top-right for 1, bottom-left for 2,
// bottom-right for 3; right and bottom lie just past the rectangle.
QPoint PointAncre(const QRect& ancre, TALHintBalloonArrowPosition position);

// The balloon's window and its panel for a panel of that size.
struct TPlacementBulle {
  TALHintBalloonArrowPosition Position = AboveLeft;
  QPoint Ancre;         // where the arrow's tip lands, on the screen
  QRect Fenetre;        // the window, on the screen
  QRect Panneau;        // the panel, in the window
  QPoint PointeFleche;  // the arrow's tip, in the window (Ancre - Fenetre.topLeft())
};
TPlacementBulle PlacerBulle(const QRect& ancre, TALHintBalloonArrowPosition position, QSize panneau);

// The window's outline: a rounded rectangle and the arrow's triangle.
QRegion FormeBulle(QSize fenetre, TALHintBalloonArrowPosition position);

// The panel's own outline: a rounded rectangle inset by `retrait` on each side.
QRegion FormePanneau(QSize panneau, int retrait);

// A rounded rectangle with a corner ellipse of that diameter, as pixels:
// a pixel belongs to it when its centre lies inside the shape.
QRegion RectangleArrondi(const QRect& rectangle, int diametre);

// The pixels of the region that touch its outside (the one-pixel line just
// inside its edge, drawn black around the balloon).
QRegion ContourInterieur(const QRegion& region);
