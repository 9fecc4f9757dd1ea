#pragma once
#include <QWidget>

#include <array>

// The small spectrum analyser of the display area: 29 bars over a transparent
// background. A disabled spectrum draws nothing, so the skin shows through.
// The levels are read by its owner into Niveau and Bandes; the drawing of the
// bars comes with the display itself.
class TMiniSpectrum : public QWidget {
  Q_OBJECT
 public:
  explicit TMiniSpectrum(QWidget* owner = nullptr);

  // Element 0: the sum of the 29 band levels; 1..29: the bands (0..1),
  // lowest frequencies first. All 0 after creation.
  std::array<float, 30>& Niveaux() { return niveaux_; }
  float Niveau() const { return niveaux_[0]; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::array<float, 30> niveaux_{};
};
