#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// How a balloon comes onto the screen.
enum TALHintBalloonAnimationType {
  batNone,
  batBlend,
  batCenter,
  batSlideLeftToRight,
  batSlideRightToLeft,
  batSlideTopToBottom,
  batSlideBottomToTop,
  batWipeLeftToRight,
  batWipeRightToLeft,
  batWipeTopToBottom,
  batWipeBottomToTop
};

// One step of the appearing animation, for a window of size `taille` at
// `avancement` (0 to 1): pure arithmetic, applied by TALHintBalloon.
//
// Here a window animation is drawn by the window itself: a blend is the
// window's opacity (which needs a compositing manager), a slide moves the
// content in from one side inside the window, a wipe uncovers the content
// in place from one side, a centre grows from the middle. The part shown
// is never empty once the animation started, so that a mask never falls
// back to "no mask".
struct TEtapeAnimation {
  QPoint Decalage;  // where the content is drawn, from its resting place
  QRect Visible;    // the part of the window shown (before the balloon's outline)
  double Opacite = 1.0;
};

TEtapeAnimation EtapeAnimation(TALHintBalloonAnimationType type, QSize taille, double avancement);
