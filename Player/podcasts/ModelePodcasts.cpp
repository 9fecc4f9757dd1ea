/*
 * Merges each newly read podcast list into the rows a Qt view already shows, instead of resetting
 * the model. Remplir first deletes vanished rows, then appends new ones, then either refreshes in
 * place or permutes the rows, with the matching model signals around each step. Copier caches both
 * display texts beside the data; data and Texte serve these cached texts, and AvancerDefilement
 * measures its scroll positions against them.
 */
#include "ModelePodcasts.h"

#include <QHash>
#include <QSet>

#include "TextePodcast.h"

namespace {
constexpr int kPauseDebut = 15;  // ticks a line waits at its start
}

TModelePodcasts::TModelePodcasts(QObject* parent) : QAbstractListModel(parent) {}

int TModelePodcasts::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lignes_.size()); }

QVariant TModelePodcasts::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const TLigne& l = lignes_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return l.Texte1;
    case RoleDetail:
      return l.Texte2;
    case RoleType:
      return l.D.Type;
    case RolePositionLigne1:
      return l.D.PositionLigne1;
    case RolePositionLigne2:
      return l.D.PositionLigne2;
    case RoleCle:
      return l.D.Cle;
    default:
      return {};
  }
}

// Any numero other than 1 gives the second line, and a row out of range throws from at(). The
// reference points into lignes_, so it must not be kept across a call to Remplir.
const QString& TModelePodcasts::Texte(int ligne, int numero) const {
  const TLigne& l = lignes_.at(std::size_t(ligne));
  return numero == 1 ? l.Texte1 : l.Texte2;
}

int TModelePodcasts::Ligne(const QString& cle) const {
  for (std::size_t i = 0; i < lignes_.size(); ++i)
    if (lignes_[i].D.Cle == cle) return int(i);
  return -1;
}

// The data is copied first because both texts are built from ligne.D. Scroll positions are left
// alone: if a text became shorter, the next tick sends a position past its end back to 1.
void TModelePodcasts::Copier(TLigne& ligne, const TPodcast& P, const TTimeZoneInformation& zone) {
  ligne.D.Copier(P);
  ligne.Texte1 = TextePodcast(ligne.D, 1, zone);
  ligne.Texte2 = TextePodcast(ligne.D, 2, zone);
}

void TModelePodcasts::Remplir(const TPodcasts& podcasts, const TTimeZoneInformation& zone) {
  // The document's entries, each key once, in order.
  std::vector<const TPodcast*> entrees;
  // These pointers refer to the elements of podcasts, which must stay unchanged during the call.
  entrees.reserve(std::size_t(podcasts.size()));
  QSet<QString> cles;
  cles.reserve(podcasts.size());
  for (const TPodcast& p : podcasts) {
    if (cles.contains(p.Cle)) continue;
    cles.insert(p.Cle);
    entrees.push_back(&p);
  }

  // Rows whose key is gone, from the last; a run of them goes at once.
  for (int j = int(lignes_.size()) - 1; j >= 0; --j) {
    if (cles.contains(lignes_[std::size_t(j)].D.Cle)) continue;
    // With rows A, B, C, D and B and C gone, fin is 2 and j falls to 1, so rows 1 to 2 go in one
    // removal. Going backwards keeps the lower row numbers valid.
    const int fin = j;
    while (j > 0 && !cles.contains(lignes_[std::size_t(j - 1)].D.Cle)) --j;
    beginRemoveRows({}, j, fin);
    lignes_.erase(lignes_.begin() + j, lignes_.begin() + fin + 1);
    endRemoveRows();
  }

  // New keys get rows at the end for now; the reordering puts them in place.
  QHash<QString, int> place;
  place.reserve(qsizetype(lignes_.size()));
  for (std::size_t i = 0; i < lignes_.size(); ++i) place.insert(lignes_[i].D.Cle, int(i));
  std::vector<const TPodcast*> nouveaux;
  for (const TPodcast* p : entrees)
    if (!place.contains(p->Cle)) nouveaux.push_back(p);
  // An empty insertion must be skipped, since its last row would come before its first.
  if (!nouveaux.empty()) {
    const int debut = int(lignes_.size());
    beginInsertRows({}, debut, debut + int(nouveaux.size()) - 1);
    for (const TPodcast* p : nouveaux) {
      place.insert(p->Cle, int(lignes_.size()));
      lignes_.push_back(TLigne{});
      Copier(lignes_.back(), *p, zone);
    }
    endInsertRows();
  }

  // Every row's place in the document's order; rows that keep theirs are
  // only refreshed.
  std::vector<int> nouvellePlace(lignes_.size());
  bool deplace = false;
  // Both sides now hold the same unique keys, so nouvellePlace is a permutation. Rows A, B, C
  // against a document C, A, B give {1, 2, 0}.
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    const int ancienne = place.value(entrees[i]->Cle);
    nouvellePlace[std::size_t(ancienne)] = int(i);
    deplace = deplace || ancienne != int(i);
  }
  if (!deplace) {
    for (std::size_t i = 0; i < entrees.size(); ++i) Copier(lignes_[i], *entrees[i], zone);
    if (!lignes_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<TLigne> ordonnees(lignes_.size());
  for (std::size_t i = 0; i < lignes_.size(); ++i) ordonnees[std::size_t(nouvellePlace[i])] = std::move(lignes_[i]);
  lignes_ = std::move(ordonnees);
  for (std::size_t i = 0; i < entrees.size(); ++i) Copier(lignes_[i], *entrees[i], zone);
  // Read only after layoutAboutToBeChanged, because views and selection models may create
  // persistent indexes in answer to that signal. They still carry the old row numbers, which
  // nouvellePlace translates.
  const QModelIndexList anciens = persistentIndexList();
  QModelIndexList nouveauxIndex;
  nouveauxIndex.reserve(anciens.size());
  for (const QModelIndex& a : anciens) nouveauxIndex.append(index(nouvellePlace[std::size_t(a.row())], a.column()));
  changePersistentIndexList(anciens, nouveauxIndex);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TModelePodcasts::ReinitialiserDefilement() {
  for (TLigne& l : lignes_) {
    l.D.PositionLigne1 = 1;
    l.D.PauseLigne1 = kPauseDebut;
    l.D.PositionLigne2 = 1;
    l.D.PauseLigne2 = kPauseDebut;
  }
  if (!lignes_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {RolePositionLigne1, RolePositionLigne2});
}

void TModelePodcasts::AvancerDefilement(int ligne) {
  if (ligne < 0 || ligne >= rowCount()) return;
  TLigne& l = lignes_[std::size_t(ligne)];
  // From position 1 and pause 15, a three-character text waits 15 ticks, shows positions 2 and 3,
  // and on the 18th tick returns to 1 with a new pause. An empty text stays at 1.
  auto avancer = [](qint32& position, qint32& pause, const QString& texte) {
    if (pause > 0)
      --pause;
    else
      ++position;
    if (position > texte.size()) {
      position = 1;
      pause = kPauseDebut;
    }
  };
  avancer(l.D.PositionLigne1, l.D.PauseLigne1, l.Texte1);
  avancer(l.D.PositionLigne2, l.D.PauseLigne2, l.Texte2);
  Q_EMIT dataChanged(index(ligne), index(ligne), {RolePositionLigne1, RolePositionLigne2});
}
