#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStringList>

// The window's arithmetic, free of widgets: font heights, the volume knob,
// placement on the screens, the outline and the start-up flags read from the
// command line and the clock.
namespace Geometrie {

// Round half to even, as every rounding of the window's layout does.
int Arrondi(double x);

// A size in points as a negative pixel height at 96 dpi: 10 → -13.
int HauteurPolice(int points);

// The knob's Left at volume 0 and 100 for a volume bar at (left, width).
int VolumeMin(int barreLeft);
int VolumeMax(int barreLeft, int barreWidth);
// The knob's Left for a volume 0..100.
int PositionVolume(int volumeMin, int volumeMax, int volume);
// The volume 0..100 that a knob Left x stands for.
int VolumeDepuisPosition(int x, int volumeMin, int volumeMax);

// The union of the work areas, grown from the point (0, 0): right and bottom
// are the last pixels inside (QRect semantics).
QRect ZoneEcran(const QList<QRect>& zonesTravail);
// The place of a w×h window kept inside the zone.
QPoint PlacerDansZone(QPoint position, int w, int h, const QRect& zone);
// The default place: centred in the primary work area.
QPoint PositionCentree(const QRect& zoneTravail, int w, int h);

// The window's outline: a rectangle with rounded corners (17×17 ellipses),
// except the top-right corner, which stays square.
QRegion ContourFenetre(int w, int h);

// Night from `debut` to `fin` (minutes of the day; the span may cross midnight).
bool EstNuit(int minuteDuJour, int debut, int fin);
inline constexpr int DebutNuit = 1380;  // 23:00
inline constexpr int FinNuit = 360;     // 06:00

// Arguments without the program's name.
// Started from the start-up entry: exactly one argument, "/P" in any case.
bool LanceParDemarrage(const QStringList& arguments);
// The seasonal overlay asked for by the first argument ("/1" winter ...
// "/4" autumn, exact case); 0 for none.
int SaisonLigneCommande(const QStringList& arguments);

}  // namespace Geometrie
