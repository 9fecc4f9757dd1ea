#include "DispositionBulle.h"

#include <algorithm>

namespace {

int Bas(const QRect& r) { return r.y() + r.height(); }
int Droite(const QRect& r) { return r.x() + r.width(); }

// The text and the panel that follows it, re-measured at each change of width.
class TTexteMesure {
 public:
  TTexteMesure(QRect& texte, QSize& panneau, const std::function<int(int)>& hauteur)
      : texte_(texte), panneau_(panneau), hauteur_(hauteur) {}

  void Largeur(int largeur, bool panneauSuit = true) {
    texte_.setWidth(std::max(LargeurTexteMinimale, largeur));
    texte_.setHeight(std::max(0, hauteur_(texte_.width())));
    if (panneauSuit) panneau_ = QSize(Droite(texte_) + MargeBulle, Bas(texte_) + MargeBulle);
  }
  bool PeutRetrecir() const { return texte_.width() - PasLargeurTexte >= LargeurTexteMinimale; }

 private:
  QRect& texte_;
  QSize& panneau_;
  const std::function<int(int)>& hauteur_;
};

}  // namespace

TDispositionTexteBulle DisposerTexteBulle(const TMesuresTexteBulle& mesures,
                                          const std::function<int(int largeur)>& hauteurTexte) {
  TDispositionTexteBulle d;
  const int maxL = std::max(mesures.Maximum.width(), MaximumMinimal.width());
  const int maxH = std::max(mesures.Maximum.height(), MaximumMinimal.height());
  const int preferee = std::clamp(mesures.LargeurPreferee, 0, LargeurPrefereeMaximale);

  // Icon at (10, 10); title at top 12, beside the icon; the text below both.
  if (!mesures.Icone.isEmpty()) d.Icone = QRect(QPoint(MargeBulle, MargeBulle), mesures.Icone);
  if (!mesures.Titre.isEmpty()) {
    const int gauche = d.Icone.isEmpty() ? MargeBulle : Droite(d.Icone) + 8;
    d.Titre = QRect(QPoint(gauche, 12), mesures.Titre);
  }
  const bool enTete = !d.Icone.isEmpty() || !d.Titre.isEmpty();
  const int haut =
      enTete ? std::max(d.Icone.isEmpty() ? 0 : Bas(d.Icone), d.Titre.isEmpty() ? 0 : Bas(d.Titre)) + 8 : MargeBulle;
  d.Texte = QRect(MargeBulle, haut, 0, 0);
  TTexteMesure texte(d.Texte, d.Panneau, hauteurTexte);
  texte.Largeur(preferee - 2 * MargeBulle);

  // Too tall: as wide as the room allows, then back towards the asked width
  // as long as the height holds.
  if (d.Panneau.height() > maxH) {
    texte.Largeur(maxL - 2 * MargeBulle);
    while (d.Panneau.height() < maxH && d.Texte.width() > preferee && texte.PeutRetrecir()) {
      const int avant = d.Texte.width();
      texte.Largeur(avant - PasLargeurTexte);
      if (d.Panneau.height() > maxH) {
        texte.Largeur(avant);
        break;
      }
    }
  }
  // Too wide: narrower, as long as the height holds.
  while (d.Panneau.width() > maxL && d.Panneau.height() < maxH && texte.PeutRetrecir()) {
    texte.Largeur(d.Texte.width() - PasLargeurTexte);
  }
  // The title is never cut.
  if (!d.Titre.isEmpty() && d.Panneau.width() < Droite(d.Titre) + MargeBulle) {
    texte.Largeur(Droite(d.Titre) - d.Texte.x());
    d.Panneau.setWidth(Droite(d.Titre) + MargeBulle);
  }
  // Still too big: the largest panel allowed, and the parts in a scroll box.
  if (d.Panneau.width() > maxL || d.Panneau.height() > maxH) {
    d.Defilement = true;
    const int largeur = d.Panneau.width() + 20;
    d.Panneau = QSize(std::min(largeur, maxL), std::min(d.Panneau.height(), maxH));
    if (largeur > maxL) texte.Largeur(d.Texte.width() - 20, false);
    if (d.Panneau.height() < Bas(d.Texte) + MargeBulle) d.Texte.setHeight(d.Texte.height() + MargeBulle);
    QRect etendue = d.Texte | d.Icone | d.Titre;
    d.Contenu = QSize(Droite(etendue), Bas(etendue));
  }
  return d;
}
