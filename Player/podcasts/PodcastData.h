#pragma once
#include <QString>

#include "LectureAnnuaire.h"

// One row of the podcast list: a copy of the podcast of the same key, and
// the scroll state of the row's two text lines (1-based character where the
// line starts, ticks left before it moves).
struct TPodcastData {
  qint32 Id = 0;
  QString Cle;
  QString Type;
  QString Style;
  qint32 Date = 0;
  QString Nom;
  QString UrlSite;
  QString UrlAudio;
  qint32 PositionLigne1 = 0;
  qint32 PauseLigne1 = 0;
  qint32 PositionLigne2 = 0;
  qint32 PauseLigne2 = 0;

  // The eight podcast fields of P; the scroll state stays.
  void Copier(const TPodcast& P) {
    Id = P.Id;
    Cle = P.Cle;
    Type = P.Type;
    Style = P.Style;
    Date = P.Date;
    Nom = P.Nom;
    UrlSite = P.UrlSite;
    UrlAudio = P.UrlAudio;
  }
};
