#pragma once
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <Qt>

#include <functional>
#include <optional>
#include <utility>

#include "Roue.h"

class QWidget;
class TPreferences;
struct TControlesFenetre;
struct TEtatFenetre;

// The panel under the window's fixed top part and the gear that cycles its
// four pages: the page change with its two animations (the window growing
// or shrinking, the pages sliding sideways) and the gear's quarter turns.
// An animated change runs step by step on a 10 ms timer: the event loop
// keeps running between steps, and ChangementPage refuses other changes
// meanwhile. It owns and drives HorlogeRoue (30 ms, created disabled as a
// child of the window, under that name). Main thread only; part of the
// window that owns it.
class TPanneau {
 public:
  // What the panel asks of its window beyond its controls: remove the
  // gear's tip when one is shown (true when one was), and note the panel
  // open or closed in the settings once a change ends.
  struct TRappels {
    std::function<bool()> RetirerAstuceRoue;
    std::function<void()> PanneauChange;
  };
  TPanneau(QWidget& fenetre, TControlesFenetre& controles, TEtatFenetre& etat, TPreferences& preferences,
           TRappels rappels);

  static constexpr int HauteurFermee = 190;
  static constexpr int HauteurOuverte = 328;

  int PageCourante() const { return pageCourante_; }
  bool ChangementPage() const { return changementPage_; }
  const Roue::Etat& EtatRoue() const { return roue_; }
  // The gear is turning (its timer runs).
  bool RoueTourne() const { return horlogeRoue_->isActive(); }

  // A page control's home Left, where the slide brings it (0 until set).
  int Domicile(const QWidget* c) const { return domiciles_.value(c); }
  void setDomicile(const QWidget* c, int left) { domiciles_.insert(c, left); }
  // A page control's mark: 0 shown with its page, 1 kept hidden when its
  // page comes in; none until set.
  std::optional<int> MarquePage(const QWidget* c) const;
  void setMarquePage(const QWidget* c, int marque) { marques_.insert(c, marque); }

  // A press on the gear (left: next page, right: previous, middle: close;
  // x = -1 from the keyboard, -2 from the contacts button). Returns false
  // when the press was ignored.
  bool AppuiRoue(Qt::MouseButton bouton, int x);

  // Shows page 0..4 (0 closes the panel) in duree / 10 steps, 10 ms apart
  // when `pause` (all at once otherwise); `suivreSouris` moves the cursor
  // with the window when it has to be lifted; `sens` is the slide direction.
  void AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens);

  // One step of the gear's turn (its timer's handler).
  void HorlogeRoueTimer();

  // The gear's normal and hover pictures turned by `angle` degrees, white
  // made transparent. The two bitmaps are decoded once, and each angle's
  // pair (a turn passes through 16 of them) is drawn once.
  const std::pair<QPixmap, QPixmap>& ImagesRoue(double angle);

 private:
  void Pas();
  void Finir();
  void MontrerSelonMarque(QWidget* c, bool pageVisee);
  void DonnerFocus(int page);
  void RetirerAstuce();

  QWidget& fenetre_;
  TControlesFenetre& c_;
  TEtatFenetre& etat_;
  TPreferences& preferences_;
  TRappels rappels_;
  QTimer* horlogeRoue_;
  QHash<const QWidget*, int> domiciles_;
  QHash<const QWidget*, int> marques_;
  int pageCourante_ = 0;
  bool changementPage_ = false;
  Roue::Etat roue_;

  // The change in progress.
  struct Changement {
    int page = 0;
    bool vertical = false;
    bool suivreSouris = false;
    int pas = 0;  // steps done
    int n = 1;    // steps to do
    int de = 0;   // vertical: heights
    int vers = 0;
    int topDepart = 0;
    int sens = 0;  // horizontal: direction and step in pixels
    int dx = 0;
    int ancienne = 0;
  } changement_;
  QTimer pas_;

  QImage roueNormale_;
  QImage roueSurvol_;
  QHash<int, std::pair<QPixmap, QPixmap>> imagesRoue_;  // by half-degrees
};
