#pragma once
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "AnimationBulle.h"
#include "PlacementBulle.h"

class QVariantAnimation;
class TALHintBalloon;

// Fills a balloon's MainPanel from its Params and gives the panel its size.
using TBuildProc = std::function<void(TALHintBalloon&)>;

// Whether window animations can run on this desktop (the window's
// AnimationPossible: a compositing manager runs). Without it, or when it
// answers false, balloons appear at once.
using TAnimationPossible = std::function<bool()>;

// A cartoon-style balloon: a frameless, always-on-top window with rounded
// corners and a triangular arrow whose tip touches a point of the screen,
// usually a corner of a control. It sizes itself to the room the screen
// leaves, may appear with an animation, and goes (deferred release) when it
// loses the activation, when a press lands on it or on another window of the
// program, or when its duration ends.
//
// Owned by nobody: it releases itself. Main thread only.
class TALHintBalloon : public QWidget {
  Q_OBJECT
 public:
  explicit TALHintBalloon(TAnimationPossible animationPossible = {});
  ~TALHintBalloon() override;

  // The content, at (0, 0) in the balloon's colour; the builder fills it.
  QWidget* const MainPanel;
  // Parameters for the builder (see ParametresBulle.h). PopBalloon appends
  // "MainPanelMaxWidth" and "MainPanelMaxHeight".
  QString Params;
  // Inset of the panel's own rounded outline, which leaves the black line visible.
  static constexpr int PanelInset = 1;
  // The window that was active when the balloon came: it gets the activation
  // back when the balloon goes while active. Nothing here needs to keep it
  // looking active meanwhile: the program's window draws no frame of its own
  // state.
  QPointer<QWidget> HookedForm;

  // False for a balloon that must not take the focus (a tip shown under the
  // mouse): it then goes only when pressed, released or timed out. Set before
  // PopBalloon.
  bool PrendreLeFocus() const { return prendreLeFocus_; }
  void setPrendreLeFocus(bool oui);

  // Shows the balloon at the control (its rectangle on the screen; X and Y
  // are then unused) or at the point (X, Y), trying Position first (0..3,
  // TALHintBalloonArrowPosition). Duration in ms, 0 = until deactivated or
  // clicked. AnimationSpeed in ms (at most 10 s). Returns false, and
  // releases the balloon, when BuildProc refuses Params (a missing number);
  // false too for a balloon already shown.
  bool PopBalloon(const TBuildProc& BuildProc, int X, int Y, QWidget* Control, int Duration, int Position,
                  TALHintBalloonAnimationType AnimationType, unsigned AnimationSpeed);

  // The text balloon's builder: reads "IconeResName", "Title", "Text",
  // "MainPanelBestWidth", "MainPanelMaxWidth", "MainPanelMaxHeight" from
  // Params. Throws ExceptionParamsBulle when one of the three numbers is
  // missing. Defined in PanneauTexteBulle.cpp.
  void BuildTextPanel();

  // Where the balloon went (valid once PopBalloon returned true).
  const TPlacementBulle& Placement() const { return placement_; }
  // The window's outline at rest, in window coordinates.
  const QRegion& Forme() const { return forme_; }
  bool Apparue() const { return apparue_; }

 public Q_SLOTS:
  // Hides the balloon and releases it once control returns to the event loop.
  void Liberer();

 Q_SIGNALS:
  // The balloon is fully on the screen (after its animation).
  void Affichee();
  // The balloon goes; it is destroyed soon after.
  void Liberee();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void Apparaitre(TALHintBalloonAnimationType type, int dureeMs);
  void AppliquerEtape(TALHintBalloonAnimationType type, const TEtapeAnimation& etape);
  void Montrer();
  void TerminerApparition();

  TAnimationPossible animationPossible_;
  bool prendreLeFocus_ = true;
  TPlacementBulle placement_;
  QRegion forme_;
  QRegion contour_;
  QPoint decalage_;
  QVariantAnimation* animation_ = nullptr;
  QTimer minuteur_;
  int duree_ = 0;
  bool lancee_ = false;
  bool apparue_ = false;
  bool activee_ = false;
  bool liberee_ = false;
};

// Keeps the display settings of the program's balloons and builds text
// balloons. Main thread only.
class TALHintBalloonControl : public QObject {
  Q_OBJECT
 public:
  explicit TALHintBalloonControl(QObject* owner = nullptr) : QObject(owner) {}

  int Duration = 0;  // ms; 0 = until deactivated or clicked
  TALHintBalloonAnimationType AnimationType = batBlend;
  unsigned AnimationSpeed = 300;  // ms
  // Asked at each balloon; unset = no animation.
  TAnimationPossible AnimationPossible;
  // Given to each balloon (see TALHintBalloon::setPrendreLeFocus).
  bool PrendreLeFocus = true;

  // The last balloon built; null once it went.
  QPointer<TALHintBalloon> DernierBalloon;

  // Shows one text balloon. Kind: 0 information icon, 1 error icon,
  // 2 warning icon, anything else no icon. Title may be empty (no title).
  // Texts take the program's own form (a carriage return breaks a line,
  // "&&" stands for "&"). The balloon, or null when it could not be built.
  TALHintBalloon* PopTextBalloon(quint8 Kind, const QString& Title, const QString& Text, int BestWidth, int X, int Y,
                                 QWidget* Control, int Position);
};
