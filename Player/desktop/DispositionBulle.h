#pragma once
#include <QRect>
#include <QSize>
#include <functional>

// The layout of a text balloon's panel (TALHintBalloon::BuildTextPanel):
// an optional icon, an optional title and a word-wrapped text, fitted into
// the room the screen leaves. Pure arithmetic; the builder measures.

struct TMesuresTexteBulle {
  QSize Icone;              // empty: no icon
  QSize Titre;              // the bold title's own size; empty: no title
  int LargeurPreferee = 0;  // "MainPanelBestWidth"
  QSize Maximum;            // "MainPanelMaxWidth" x "MainPanelMaxHeight"
};

struct TDispositionTexteBulle {
  QRect Icone;  // empty when there is no icon
  QRect Titre;  // empty when there is no title
  QRect Texte;
  QSize Panneau;
  // The parts lie in a scroll box over the whole panel, in a content of that size.
  bool Defilement = false;
  QSize Contenu;
};

// Margins and steps of the layout.
inline constexpr int MargeBulle = 10;
inline constexpr int PasLargeurTexte = 10;
// Bounds that keep the fitting finite and the panel drawable whatever the
// room or the asked width: the text is never narrower than this, the asked
// width never wider, and the room never taken as smaller.
inline constexpr int LargeurTexteMinimale = 20;
inline constexpr int LargeurPrefereeMaximale = 10000;
inline constexpr QSize MaximumMinimal(60, 40);

// `hauteurTexte(largeur)`: the height the text takes, word-wrapped to that width.
TDispositionTexteBulle DisposerTexteBulle(const TMesuresTexteBulle& mesures,
                                          const std::function<int(int largeur)>& hauteurTexte);
