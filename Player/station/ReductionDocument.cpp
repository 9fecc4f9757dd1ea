/*
 * Folds directory lines one at a time into a few slots, so memory stays bounded by the slots
 * rather than by the line count. Each call must come in document order, because a new line is
 * judged against what the slots already hold. Podcast values take a separate path and stay as raw
 * views, while the other lines are gathered and sorted back by number when read out.
 */
#include "ReductionDocument.h"

#include "Decodage.h"

#include <algorithm>

namespace {

// The dedication box's modes: 0 mail, 1 password, anything else closed.
int ModeDedicace(int valeur) { return valeur == 0 || valeur == 1 ? valeur : -1; }
bool Ferme(const TLigneDocument& ligne) { return ModeDedicace(ligne.Entier) == -1; }

}  // namespace

bool MemeMessage(const QString& valeur, const QString& precedent) {
  // Doubling every "&" keeps two texts equal or different, and trimming
  // leaves the "&" alone: comparing the values themselves is the same test.
  return valeur == Rogner(precedent);
}

void TReductionDocument::TDedicaces::Ajouter(const TRangee& ligne) {
  // A repeated mode overwrites the last entry, so the later line's number is the one kept.
  if (!derniers_.isEmpty() && ModeDedicace(derniers_.last().second.Entier) == ModeDedicace(ligne.second.Entier)) {
    derniers_.last() = ligne;
    return;
  }
  derniers_.append(ligne);
  if (derniers_.size() > 3) {
    const TRangee sortie = derniers_.takeFirst();
    // With modes 0, -1, 0, 1, 0, the fourth line pushes out the first 0, which is forgotten, and
    // the fifth pushes out -1, which is remembered here.
    if (Ferme(sortie.second)) fermeture_ = sortie;
  }
}

QVector<TReductionDocument::TRangee> TReductionDocument::TDedicaces::Lignes() const {
  QVector<TRangee> lignes;
  const bool fermetureGardee =
      std::any_of(derniers_.begin(), derniers_.end(), [](const TRangee& l) { return Ferme(l.second); });
  // The older closing goes first, so the result is in document order and can be replayed through
  // Ajouter.
  if (fermeture_ && !fermetureGardee) lignes.append(*fermeture_);
  lignes.append(derniers_);
  return lignes;
}

void TReductionDocument::Ajouter(const TLigneDocument& ligne, qsizetype rang) {
  using TNom = TLigneDocument::TNom;
  const TRangee rangee{rang, ligne};
  switch (ligne.Nom) {
    case TNom::Dedicace:
      dedicacesApres_.Ajouter(rangee);
      break;
    case TNom::Newsletter: {
      // The "dedi" lines before this one, reduced as one stretch.
      TDedicaces avant;
      for (const TRangee& l : dedicacesAvant_.Lignes()) avant.Ajouter(l);
      for (const TRangee& l : dedicacesApres_.Lignes()) avant.Ajouter(l);
      dedicacesAvant_ = avant;
      dedicacesApres_ = {};
      newsletter_ = rangee;
      break;
    }
    case TNom::Connectes:
      connectes_ = rangee;
      premierMessage_.reset();
      changementMessage_.reset();
      dernierMessage_.reset();
      break;
    case TNom::Message:
      // For "a", "b", "b", the second line records the pair (a, b) and the third changes only
      // dernierMessage_, so a and b are kept.
      if (!dernierMessage_)
        premierMessage_ = rangee;
      else if (!MemeMessage(ligne.Valeur, dernierMessage_->second.Valeur))
        changementMessage_ = std::make_pair(*dernierMessage_, rangee);
      dernierMessage_ = rangee;
      break;
    case TNom::Saison:
      // An out-of-range value leaves an earlier valid season in place.
      if (ligne.Entier >= 0 && ligne.Entier <= 4) saison_ = rangee;
      break;
    case TNom::Podcasts:
      break;  // AjouterPodcasts
  }
}

void TReductionDocument::AjouterPodcasts(QStringView valeur, qsizetype rang) {
  rangPodcasts_ = rang;
  if (Rogner(valeur).isEmpty()) {
    // Empties the list: the lists before it no longer matter.
    listes_.clear();
    listesOubliees_ = false;
    viderAvant_ = true;
    return;
  }
  // The view does not own its characters: the document text must outlive its use.
  listes_.append(valeur);
  if (listes_.size() > kNombreMaxListes) {
    listes_.removeFirst();
    listesOubliees_ = true;
  }
}

QVector<std::pair<qsizetype, TLigneDocument>> TReductionDocument::Lignes() const {
  QVector<TRangee> lignes = dedicacesAvant_.Lignes();
  lignes.append(dedicacesApres_.Lignes());
  for (const auto* l : {&newsletter_, &connectes_, &saison_})
    if (*l) lignes.append(**l);
  if (changementMessage_) {
    lignes.append(changementMessage_->first);
    lignes.append(changementMessage_->second);
  } else if (premierMessage_) {
    lignes.append(*premierMessage_);
  }
  std::sort(lignes.begin(), lignes.end(), [](const TRangee& a, const TRangee& b) { return a.first < b.first; });
  return lignes;
}
