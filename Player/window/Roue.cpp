/*
 * Works out the gear's behaviour as plain functions that keep no state between calls. Appuyer
 * turns a press into a target page and a signed tick count; an Etat carrying that count and turn
 * size is then stepped by Tick until it returns false. The angle Tick maintains has the sign
 * convention TournerBitmap expects, positive being counter-clockwise.
 */
#include "Roue.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Roue {

Decision Appuyer(int page, Bouton bouton, int x, int positionRoue, bool roueTourne, bool changementPage,
                 int tagActuel) {
  Decision d;
  if (roueTourne || bouton == Bouton::Autre || changementPage) return d;
  d.ignoree = false;
  d.tag = tagActuel;
  if (bouton == Bouton::Milieu && page != 0) {
    // Close the panel and bring the gear back to rest the shortest way.
    d.cible = 0;
    // Four ticks of 22.5° undo one quarter turn. From position 1 the gear goes back 90°
    // counter-clockwise, from 3 it goes on 90° clockwise, and from 2 the double step makes 180°.
    // At rest no turn is needed and the tag stays as it was.
    switch (positionRoue) {
      case 1:
        d.tag = 4;
        d.tour = 1;
        break;
      case 2:
        d.tag = -4;
        d.tour = 2;
        break;
      case 3:
        d.tag = -4;
        d.tour = 1;
        break;
      default:
        d.tour = 0;
        break;
    }
  } else if (bouton == Bouton::Gauche || bouton == Bouton::Milieu) {
    d.tag = -4;
    d.tour = 1;
    d.cible = x == -2 ? 2 : page + 1;
    if (d.cible > 4) d.cible = 1;
  } else {
    d.tag = 4;
    d.tour = 1;
    d.cible = page - 1;
    // Page 0 means closed, so stepping back skips it: page 1 gives 0 and wraps to 4, while a
    // closed panel gives -1 and opens page 1.
    if (d.cible < 0)
      d.cible = 1;
    else if (d.cible == 0)
      d.cible = 4;
  }
  d.sens = (d.tag > 0) - (d.tag < 0);
  d.suivreSouris = x >= 0;
  return d;
}

bool Tick(Etat& e) {
  const double pas = 22.5 * e.tour;
  const double a = e.angle + ((e.tag > 0) - (e.tag < 0)) * pas;
  // Truncation keeps the sign: -382.5 becomes -22.5, not 337.5.
  e.angle = a - std::trunc(a / 360.0) * 360.0;
  if (e.tag > 0) {
    // A counter-clockwise quarter is three clockwise ones, hence + 3. A half turn is only asked
    // for from position 2, so it ends at 0.
    if (--e.tag == 0) e.position = e.tour == 1 ? (e.position + 3) % 4 : 0;
  } else if (e.tag < 0) {
    if (++e.tag == 0) e.position = e.tour == 1 ? (e.position + 1) % 4 : 0;
  }
  return e.tag != 0;
}

QImage TournerBitmap(const QImage& image, QRgb fond, double angle) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  const int W = source.width();
  const int H = source.height();
  QImage resultat(W, H, QImage::Format_ARGB32);
  if (W == 0 || H == 0) return resultat;

  double tours = angle / 360.0;
  const double a = (tours - std::trunc(tours)) * 360.0;
  const double r = -a * std::numbers::pi / 180.0;
  // Sine and cosine are held as 16.16 fixed point; the shift by 16 below brings the products back
  // to whole pixels.
  const std::int32_t S = static_cast<std::int32_t>(std::trunc(std::sin(r) * 65536.0));
  const std::int32_t C = static_cast<std::int32_t>(std::trunc(std::cos(r) * 65536.0));

  const int cx = W / 2;
  const int cy = H / 2;
  // An even width has no middle pixel. With W = 4 at angle 0, cx is 2 and x0 is 1, so x = 0 gives
  // u = -2 and column 0; without the 1 it would read column 1.
  const int x0 = cx - ((W % 2 == 0 && (a == 0 || a == -90)) ? 1 : 0);
  const int y0 = cy - ((H % 2 == 0 && (a == 0 || a == 90)) ? 1 : 0);

  // Rows are counted from the bottom, as in a bottom-up bitmap: source row
  // rs is the picture's line H - 1 - rs.
  for (int y = 0; y < H; ++y) {
    const std::int32_t v = y0 - y;
    auto* ligne = reinterpret_cast<QRgb*>(resultat.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const std::int32_t u = x0 - (W - 1 - x);
      const std::int32_t colonne = ((u * C - v * S) >> 16) + cx;
      const std::int32_t rangee = ((u * S + v * C) >> 16) + cy;
      if (colonne >= 0 && colonne < W && rangee >= 0 && rangee < H)
        ligne[x] = reinterpret_cast<const QRgb*>(source.constScanLine(H - 1 - rangee))[colonne];
      else
        ligne[x] = fond;
    }
  }
  return resultat;
}

QImage BlancTransparent(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb transparente = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The mask leaves alpha out of the comparison, so a pixel of the matching colour is cleared
    // whatever its opacity.
    for (int x = 0; x < image.width(); ++x)
      if ((ligne[x] & 0xFFFFFF) == (transparente & 0xFFFFFF)) ligne[x] = 0;
  }
  return image;
}

}  // namespace Roue
