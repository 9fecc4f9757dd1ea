#pragma once
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>

// The small spectrum analyser of the display area: 29 bars of short segments,
// crimson at the top to gold at the bottom, over a transparent background so
// that the skin shows between and above them. It draws the levels it is
// given and never reads the sound itself: its owner passes each reading of
// the sound unit (TSpectre: element 0 the sum, 1..29 the bands 0..1, lowest
// frequencies first) to DefinirNiveaux, then repaints it, or to Actualiser,
// which repaints only the bars that moved.
//
// A disabled spectrum draws nothing but its transparent background; a hidden
// one paints nothing. Main thread.
class TMiniSpectrum : public QWidget {
  Q_OBJECT
 public:
  explicit TMiniSpectrum(QWidget* owner = nullptr);

  // The levels of the last reading; all 0 after creation.
  void DefinirNiveaux(const std::array<float, 30>& niveaux) { niveaux_ = niveaux; }
  const std::array<float, 30>& Niveaux() const { return niveaux_; }
  float Niveau() const { return niveaux_[0]; }
  // Takes a reading and repaints at once the part of the control whose
  // pixels it changes (nothing when no bar moved).
  void Actualiser(const std::array<float, 30>& niveaux);
  // That part between two readings, as the control draws them now (enabled
  // or not, at its size): for each band whose bar differs, its columns from
  // the top of the taller of the two bars down to the bottom.
  QRegion ZoneChangee(const std::array<float, 30>& avant, const std::array<float, 30>& apres) const;

  // The bar picture, 5 × 22, opaque (black rows and columns are the gaps).
  const QImage& ImageBarre() const { return barre_; }

  // The bar picture's size, and the number of bars.
  static constexpr int kLargeurBarre = 5;
  static constexpr int kHauteurBarre = 22;
  static constexpr int kNombreBandes = 29;

  // Colour of the bar picture's row y (0 at the top): crimson blended towards
  // gold, each component c1 + (c2 - c1) × y / 22 rounded half to even.
  static QRgb CouleurRangee(int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void RemplirTampon();
  // Band i's bar for a reading: its height in the control and the rows of
  // the bar picture stretched into it (0, 0: nothing drawn), and its columns.
  struct TBarre {
    int Hauteur = 0;
    int Rangees = 0;
    int Gauche = 0;
    int Droite = 0;
    bool operator==(const TBarre&) const = default;
  };
  TBarre Barre(const std::array<float, 30>& niveaux, int i) const;

  QImage barre_;              // 24-bit, built once
  QImage barreTransparente_;  // the same with its black pixels transparent
  QImage tampon_;             // back buffer of the control's size
  std::array<float, 30> niveaux_{};
};

// The display rule of HorlogeSpectrum's step: the control is enabled (and
// painted with fresh levels) only while the window is shown and a stream is
// open; hidden in the notification area or with nothing open it is disabled
// and nothing is painted.
inline bool SpectreActif(bool fenetreVisible, bool fluxOuvert) { return fenetreVisible && fluxOuvert; }
