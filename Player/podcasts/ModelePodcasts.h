#pragma once
#include <QAbstractListModel>
#include <QString>

#include <vector>

#include "DateUtilsEx.h"
#include "PodcastData.h"

// The rows of the podcast list, one TPodcastData each, matched by key to the
// podcasts of the last directory document. Remplir updates the rows in
// place: a row whose podcast is still offered keeps its place in the
// persistent indexes (so the selection and the current row follow it) and
// its scroll state. Main thread only.
class TModelePodcasts : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    RoleDetail = Qt::UserRole + 1,  // TextePodcast(row, 2); DisplayRole is line 1
    RoleType,                       // QString
    RolePositionLigne1,             // int
    RolePositionLigne2,             // int
    RoleCle,                        // QString
  };

  explicit TModelePodcasts(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  const TPodcastData& Donnees(int ligne) const { return lignes_.at(std::size_t(ligne)).D; }
  // The two texts of a row, as TextePodcast gives them (computed at the update).
  const QString& Texte(int ligne, int numero) const;
  // The row holding that key, or -1.
  int Ligne(const QString& cle) const;

  // Rows follow `podcasts`: rows whose key is gone are removed, new keys
  // get new rows, and the order becomes the list's; every row copies its
  // podcast's fields. A later entry whose key an earlier one holds is
  // skipped. The detail lines are dated in `zone`.
  void Remplir(const TPodcasts& podcasts, const TTimeZoneInformation& zone);

  // Every row's text lines back at their start, each waiting 15 ticks.
  void ReinitialiserDefilement();
  // One tick of the row's scrolling (see HorlogeTextePodcastTimer).
  void AvancerDefilement(int ligne);

 private:
  struct TLigne {
    TPodcastData D;
    QString Texte1;
    QString Texte2;
  };
  static void Copier(TLigne& ligne, const TPodcast& P, const TTimeZoneInformation& zone);

  std::vector<TLigne> lignes_;
};
