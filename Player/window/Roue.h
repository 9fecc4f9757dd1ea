#pragma once
#include <QImage>
#include <QRgb>

// The gear wheel that cycles the panel pages, free of widgets: what a press
// on it asks for, one step of its turn, and the picture rotation.
namespace Roue {

enum class Bouton { Gauche, Droit, Milieu, Autre };

// What a press on the gear decides.
struct Decision {
  bool ignoree = true;
  int cible = 0;   // the page to show, 0 = panel closed
  int tag = 0;     // ticks of the turn, negative = clockwise
  float tour = 0;  // size of the turn in quarter turns: 0, 1 or 2
  int sens = 0;    // slide direction: the sign of tag
  bool suivreSouris = false;
};

// A press with `bouton` at horizontal position x (-1 for the keyboard, -2 for
// the contacts button) while `page` is shown and the gear rests at
// `positionRoue`. `tagActuel` is the timer's tag, kept when the press asks
// for no turn. Refused while the gear turns or a page change runs.
Decision Appuyer(int page, Bouton bouton, int x, int positionRoue, bool roueTourne, bool changementPage,
                 int tagActuel = 0);

// The gear's turn between two ticks.
struct Etat {
  double angle = 0;  // degrees, kept inside -360..360
  int tag = 0;
  int position = 0;  // rest orientation, quarter turns clockwise
  float tour = 0;
};

// One tick: turns by 22.5° × tour in the direction of the tag, counts the
// tag down and, at its end, updates the rest orientation. Returns false once
// the turn is over (the timer stops).
bool Tick(Etat& etat);

// The picture turned counter-clockwise by `angle` degrees about
// (W div 2, H div 2), same size, nearest pixel; what falls outside the
// source gets `fond`. Quarter turns of even-sized pictures are exact.
QImage TournerBitmap(const QImage& image, QRgb fond, double angle);

// The picture with its transparent colour (that of its bottom-left pixel,
// the gear's white) made fully transparent.
QImage BlancTransparent(const QImage& image);

}  // namespace Roue
