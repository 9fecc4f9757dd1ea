#include "Dedicaces.h"

TDedicaces::TDedicaces(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Dedicaces")); }

void TDedicaces::AppliquerModeDedicace(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Q_EMIT ModeChange(mode_);
}
