#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QWidget;

// The one-time tip on the gear: a balloon that shows while the mouse rests
// on the gear (after 300 ms), until the tip is retired by destroying this.
class TAstuceRoue : public QObject {
  Q_OBJECT
 public:
  TAstuceRoue(QWidget* fenetre, QWidget* roue);
  ~TAstuceRoue() override;

  static QString Texte();
  bool BulleVisible() const;
  // The balloon's window (for its look and for tests); hidden until shown.
  QLabel* Bulle() const { return bulle_; }
  void Montrer();
  void Cacher();

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  QPointer<QWidget> roue_;
  QLabel* bulle_ = nullptr;
  QTimer delai_;
};
