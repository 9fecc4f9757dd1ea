#pragma once
#include <QString>
#include <optional>

// The arithmetic of the tray icon: the order in which the animation shows the
// pictures of its list, and the texts cut to what the notification area holds.
// Plain functions, free of widgets.

// An order is a list of picture indexes separated by commas: every character
// is a digit or a comma (the empty order is valid).
bool OrdreValide(const QString& ordre);

// Number of entries of a valid order: commas + 1, or 0 when it is empty.
int NombreEntrees(const QString& ordre);

// The entry at a 0-based position read as an integer: 0 when that entry is
// empty or missing, INT_MAX when it is too large for an int.
int EntreeOrdre(const QString& ordre, int position);

// One step of the animation. With an order, `position` moves on (back to 0
// after the last entry) and the picture is that entry, or the last picture
// when the entry is at or beyond it. Without an order the picture after
// `imageCourante` is shown, 0 after the last. nullopt when the list is empty.
struct PasAnimation {
  int position;
  int image;
};
std::optional<PasAnimation> PasSuivant(const QString& ordre, int position, int imageCourante, int nombreImages);

// The tooltip as the notification area holds it: at most 127 characters
// (never half a surrogate pair); outside Unicode mode it goes through the
// 8-bit code page, so characters that page lacks become '?'.
QString CouperInfoBulle(const QString& hint, bool unicode);

// At most n characters, never ending on half a surrogate pair.
QString CouperTexte(const QString& texte, qsizetype n);
