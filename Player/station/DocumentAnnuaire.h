#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

class IFenetreStation;

// One podcast of the station directory document.
struct TPodcast {
  qint32 Id = 0;
  QString Type;  // "N" news, "I" interview, "L" live
  QString Cle;   // Type and Id, for example "N12"
  QString Style;
  qint32 Date = 0;  // publication, Unix seconds (UTC)
  QString Nom;
  QString UrlSite;
  QString UrlAudio;
};

using TPodcasts = QVector<TPodcast>;

// The station directory document: lines "name:value" that set the listener
// count, the hosts' message, the dedication and newsletter modes, the season
// and the podcast list. Main thread only; the window's side goes through
// IFenetreStation.
class TDocumentAnnuaire {
 public:
  explicit TDocumentAnnuaire(IFenetreStation& fenetre);

  TPodcasts Podcasts;
  QDateTime DatePodcasts;  // when the last "podcasts" line came; invalid before

  void AppliquerDocument(const QString& texte);

 private:
  IFenetreStation& fenetre_;
  void AppliquerPodcasts(const QString& valeur);
};

// The podcasts of a podcast-list XML text (already gunzipped). Returns false,
// leaving `podcasts` alone, when the text holds no "podcasts" element.
bool LirePodcasts(const QString& xml, TPodcasts& podcasts);

// Lines ended by CR, LF or CR LF.
QStringList LignesTexte(const QString& texte);
