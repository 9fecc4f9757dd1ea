/*
 * Turns a progress into what one frame needs: content offset, visible part and opacity.
 * EtapeAnimation starts from the whole window at rest, and the switch changes at most one of the
 * three.
 */
#include "AnimationBulle.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of a length shown at that progress: at least 1 pixel, all of it at the end.
int Part(int longueur, double avancement) {
  // Leaves early because std::clamp needs its lower bound, 1, not to exceed the length.
  if (longueur <= 0) return 0;
  return std::clamp(static_cast<int>(std::lround(longueur * avancement)), 1, longueur);
}

}  // namespace

TEtapeAnimation EtapeAnimation(TALHintBalloonAnimationType type, QSize taille, double avancement) {
  // NaN would pass through std::clamp unchanged, so a progress that is not finite counts as
  // finished.
  const double t = std::isfinite(avancement) ? std::clamp(avancement, 0.0, 1.0) : 1.0;
  const int l = std::max(0, taille.width());
  const int h = std::max(0, taille.height());
  const int pl = Part(l, t);
  const int ph = Part(h, t);
  TEtapeAnimation e;
  e.Visible = QRect(0, 0, l, h);
  switch (type) {
    case batNone:
      break;
    case batBlend:
      e.Opacite = t;
      break;
    case batCenter:
      e.Visible = QRect((l - pl) / 2, (h - ph) / 2, pl, ph);
      break;
    case batSlideLeftToRight:
      // With l = 200 and t = 0.25, pl is 50 and the offset -150: the content's last 50 pixels show
      // at the left edge.
      e.Decalage = QPoint(pl - l, 0);
      break;
    case batSlideRightToLeft:
      e.Decalage = QPoint(l - pl, 0);
      break;
    case batSlideTopToBottom:
      e.Decalage = QPoint(0, ph - h);
      break;
    case batSlideBottomToTop:
      e.Decalage = QPoint(0, h - ph);
      break;
    case batWipeLeftToRight:
      e.Visible = QRect(0, 0, pl, h);
      break;
    case batWipeRightToLeft:
      e.Visible = QRect(l - pl, 0, pl, h);
      break;
    case batWipeTopToBottom:
      e.Visible = QRect(0, 0, l, ph);
      break;
    case batWipeBottomToTop:
      e.Visible = QRect(0, h - ph, l, ph);
      break;
  }
  return e;
}
