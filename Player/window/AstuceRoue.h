#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "ALHintBalloon.h"

class QWidget;

// The one-time tip on the gear: a balloon that shows while the mouse rests
// on the gear (after 300 ms), until the tip is retired by destroying this.
// The balloon takes no focus, has no icon nor title, and points at the
// gear's top centre from above on its left.
class TAstuceRoue : public QObject {
  Q_OBJECT
 public:
  explicit TAstuceRoue(QWidget* roue);
  ~TAstuceRoue() override;

  static QString Texte();
  bool BulleVisible() const;
  // The balloon shown now, or null.
  TALHintBalloon* Bulle() const { return bulle_; }
  void Montrer();
  void Cacher();

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  QPointer<QWidget> roue_;
  TALHintBalloonControl composant_;
  QPointer<TALHintBalloon> bulle_;
  QTimer delai_;
};
