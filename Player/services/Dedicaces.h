#pragma once
#include <QObject>

// Dedications: whether the station takes them (the document's mode, 0 when
// they are switched off). Main thread only.
class TDedicaces : public QObject {
  Q_OBJECT
 public:
  explicit TDedicaces(QObject* parent = nullptr);

  int Mode() const { return mode_; }

 public Q_SLOTS:
  void AppliquerModeDedicace(int mode);

 Q_SIGNALS:
  void ModeChange(int mode);

 private:
  int mode_ = 0;
};
