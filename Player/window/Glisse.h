#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// The window dragged, thrown and gliding over the screens: pure arithmetic,
// without widgets, in single precision as the glide has always been
// computed. `zone` is the union of the work areas (QRect: right and bottom
// are its last pixels).
namespace Glisse {

// Friction per timer event, and the squared speed under which the glide stops.
inline constexpr float kFrottement = 0.993f;
inline constexpr float kVitesseArret = 0.005f;
// The sampling period while dragging, and the glide's period: sampling / 40.
inline constexpr int kIntervalleEchantillonMs = 80;
inline constexpr int kDiviseurVitesse = 40;
// The position is written at most this often while gliding.
inline constexpr int kSauvegardeMs = 50;

// Where a dragged window goes: the cursor's way since the press, kept inside
// the zone (it may reach one pixel past the right and bottom edges).
QPoint PositionTiree(QPoint curseur, QPoint sourisAuClic, QPoint positionAuClic, QSize taille, const QRect& zone);

// A throw: where the window is, and its speed in pixels per tick.
struct TGlissement {
  float px = 0, py = 0;
  float vx = 0, vy = 0;
};

// The throw at the release: the way covered since the last sample, / 40.
TGlissement Lancer(QPoint position, QPoint echantillon);
// The speed is too low to glide on.
bool Arrete(const TGlissement& g);
// One tick: friction, then a bounce off each edge the window crossed.
// Returns the window's new place (rounded half to even).
QPoint Pas(TGlissement& g, QSize taille, const QRect& zone);

}  // namespace Glisse
