#pragma once
#include <QObject>

// Display settings of the cartoon-style balloons of the program. The balloon
// window itself comes with its behaviour.
enum TALHintBalloonAnimationType {
  batNone, batBlend, batCenter, batSlideLeftToRight, batSlideRightToLeft, batSlideTopToBottom,
  batSlideBottomToTop, batWipeLeftToRight, batWipeRightToLeft, batWipeTopToBottom, batWipeBottomToTop
};

class TALHintBalloonControl : public QObject {
  Q_OBJECT
 public:
  explicit TALHintBalloonControl(QObject* owner = nullptr) : QObject(owner) {}

  int Duration = 0;  // ms; 0 = until deactivated or clicked
  TALHintBalloonAnimationType AnimationType = batBlend;
  unsigned AnimationSpeed = 300;  // ms
};
