#pragma once
#include <Qt>

#include "Roue.h"

class TFicheAmpliphonie;
class QWidget;

// The panel under the window's fixed top part and the gear that cycles its
// four pages: the page change with its two animations (the window growing
// or shrinking, the pages sliding sideways) and the gear's quarter turns.
// Main thread only; holds a reference to the window that owns it.
class TPanneau {
 public:
  explicit TPanneau(TFicheAmpliphonie& fenetre) : fenetre_(fenetre) {}

  static constexpr int HauteurFermee = 190;
  static constexpr int HauteurOuverte = 328;

  int PageCourante() const { return pageCourante_; }
  bool ChangementPage() const { return changementPage_; }
  const Roue::Etat& EtatRoue() const { return roue_; }

  // A press on the gear (left: next page, right: previous, middle: close;
  // x = -1 from the keyboard, -2 from the contacts button). Returns false
  // when the press was ignored.
  bool AppuiRoue(Qt::MouseButton bouton, int x);

  // Shows page 0..4 (0 closes the panel) in duree / 10 steps, with a 10 ms
  // pause after each when `pause`; `suivreSouris` moves the cursor with the
  // window when it has to be lifted; `sens` is the slide direction.
  void AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens);

  // One step of the gear's turn (its timer's handler).
  void HorlogeRoueTimer();

 private:
  void Attendre10ms();
  void MontrerSelonMarque(QWidget* c, bool pageVisee);
  void DonnerFocus(int page);
  void RetirerAstuce();

  TFicheAmpliphonie& fenetre_;
  int pageCourante_ = 0;
  bool changementPage_ = false;
  Roue::Etat roue_;
};
