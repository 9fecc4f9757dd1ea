#pragma once
#include <QPushButton>

// A flat dark red push button of the skin: red 117 at rest, a lighter red
// under the mouse with light text, greyed when disabled.
class TBoutonPlat : public QPushButton {
  Q_OBJECT
 public:
  TBoutonPlat(const QString& legende, QWidget* owner = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};
