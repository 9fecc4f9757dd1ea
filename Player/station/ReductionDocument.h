#pragma once
#include "LectureAnnuaire.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <optional>
#include <utility>

// A station directory document reduced, line by line, to the few lines whose
// effects still show once the whole document has been applied, so that the
// main thread applies a handful of lines whatever the document's length.
// Applying the lines kept, in order, leaves every receiver in the state that
// applying every line in order leaves it in:
// - "con": the last one; it puts the label back to its idle state, so the
//   "msg" lines before it leave nothing behind;
// - "msg" after the last "con": a message replaces the one shown unless it is
//   the same text (MemeMessage). The last value that replaced another stands,
//   so the line before it and it are kept (the first one alone when none of
//   the later ones replaced anything);
// - "dedi": the box's mode. A mode applied twice in a row is applied once;
//   beyond that, what a mode leaves in the fields depends on the mode before
//   it and on a closing earlier on, so the last three modes are kept, and a
//   closing that came before them when none of them closes;
// - "newsletter": the last one, at its place among the "dedi" lines (the
//   offer depends on the box's mode at that moment);
// - "season": the last value 0..4 (others are ignored by the window);
// - "podcasts": the last line gives the time; the list is the one of the
//   last line that empties or replaces it (a list without a "podcasts"
//   element keeps the one before). The values are kept undecoded here.
// Pure logic, any thread.
class TReductionDocument {
 public:
  // Lists kept undecoded, the last first to decode: beyond them the older
  // ones count as unreadable (a real document has one).
  static constexpr int kNombreMaxListes = 16;
  // Lines applied at most: 2 × 4 "dedi", "newsletter", "con", 2 "msg",
  // "season", "podcasts".
  static constexpr int kNombreMaxLignes = 15;

  // A line with an effect other than "podcasts", numbered in the document.
  void Ajouter(const TLigneDocument& ligne, qsizetype rang);
  // A "podcasts" line: its value, not decoded.
  void AjouterPodcasts(QStringView valeur, qsizetype rang);

  // The lines kept, in document order, each with its number; the
  // "podcasts" line, when there is one, is left out (ListesPodcasts).
  QVector<std::pair<qsizetype, TLigneDocument>> Lignes() const;

  // The "podcasts" lines: the number of the last one (-1: none), the values
  // to decode, the last first, until one empties or replaces the list; and
  // what happens when all of them keep it (none, or all decoded without a
  // "podcasts" element): an empty value or a list dropped unread before
  // them empties it.
  qsizetype RangPodcasts() const { return rangPodcasts_; }
  const QVector<QStringView>& ListesPodcasts() const { return listes_; }
  bool ViderAvantListes() const { return viderAvant_; }
  bool ListesOubliees() const { return listesOubliees_; }

 private:
  using TRangee = std::pair<qsizetype, TLigneDocument>;

  // The "dedi" lines of a stretch of the document, reduced.
  class TDedicaces {
   public:
    void Ajouter(const TRangee& ligne);
    QVector<TRangee> Lignes() const;

   private:
    QVector<TRangee> derniers_;         // at most 3, modes differ from one to the next
    std::optional<TRangee> fermeture_;  // a closing older than derniers_
  };

  TDedicaces dedicacesAvant_;  // before the last "newsletter"
  TDedicaces dedicacesApres_;  // after it
  std::optional<TRangee> newsletter_;
  std::optional<TRangee> connectes_;
  // "msg" since the last "con".
  std::optional<TRangee> premierMessage_;
  std::optional<std::pair<TRangee, TRangee>> changementMessage_;
  std::optional<TRangee> dernierMessage_;
  std::optional<TRangee> saison_;

  qsizetype rangPodcasts_ = -1;
  QVector<QStringView> listes_;
  bool viderAvant_ = false;
  bool listesOubliees_ = false;
};

// Whether the message label, showing the message `precedent` (as received),
// keeps it when `valeur` comes: the ticker compares the value, each "&"
// doubled, with the text shown trimmed of blanks.
bool MemeMessage(const QString& valeur, const QString& precedent);
