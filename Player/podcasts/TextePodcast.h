#pragma once
#include <QString>

#include "DateUtilsEx.h"
#include "PodcastData.h"

class QFont;

// Line 1: the name, trimmed; line 2: the detail line ("Interview %s du %s",
// "Live %s du %s", "News n°%d du %s") with the local date; any other line
// number gives an empty text. The second form takes the time zone.
QString TextePodcast(const TPodcastData& D, int ligne);
QString TextePodcast(const TPodcastData& D, int ligne, const TTimeZoneInformation& zone);

// Trims blanks, then replaces each pair of blanks by one blank in a single
// left-to-right pass (three blanks become two).
QString ReplierBlancs(const QString& texte);

// A duration in seconds as "MM:SS", or "HH:MM:SS" from one hour on
// (hours on as many digits as they need). Negative counts as 0.
QString TexteDuree(qint32 secondes);

// What a row draws of `texte` in `largeur` pixels: when the text does not
// fit on one line (broken at blanks), it starts at its character
// `position` (1-based, at least the first); then only its first line is
// kept, ended by an ellipsis where it was cut.
QString LigneAffichee(const QString& texte, int position, int largeur, const QFont& police);
