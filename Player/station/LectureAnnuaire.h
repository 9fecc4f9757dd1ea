#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Reading of what the station sends: the directory answer (stream addresses,
// then a station directory document) and the document itself, podcast list
// included. Pure functions, meant for the worker threads: the main thread
// only applies their result (TAnnuaire, TDocumentAnnuaire).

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

// What a "podcasts" line does to the list.
enum class TEffetPodcasts {
  Vider,      // empty value, undecodable data, or a bound reached
  Garder,     // decodable, but no "podcasts" element: the list stays
  Remplacer,  // the list becomes the line's podcasts
};

// One line of a document that has an effect, decoded.
struct TLigneDocument {
  enum class TNom { Dedicace, Connectes, Message, Newsletter, Saison, Podcasts };
  TNom Nom = TNom::Message;
  int Entier = 0;  // "dedi", "season": -1 when not a number; "con": 0 then
  QString Valeur;  // "msg", "newsletter": the value as it came
  TEffetPodcasts Effet = TEffetPodcasts::Garder;
  TPodcasts Podcasts;  // with TEffetPodcasts::Remplacer
};

// A document read: the lines to apply, in order.
struct TDocumentLu {
  QVector<TLigneDocument> Lignes;
  // A podcast list of the document met a bound below, or was dropped
  // unread: the "podcasts" line empties the list.
  bool LimiteAtteinte = false;
};

// Bounds on the podcast lists of one document, all its lines together: with
// the list's text and its decoding, a list read within them takes less than
// 64 MiB at its peak, whatever its shape. A real list (thousands of
// podcasts, about 330 bytes each) stays below both: 5 000 podcasts are
// 1.6 MiB and read within half of each bound. A hostile list stops at them:
// a gzip bomb at the size bound, a tree of millions of elements at the
// memory bound; the list is then emptied.
struct TLimitesDocument {
  // Bytes gunzipped.
  qsizetype TailleMaxOctets = 4 * 1024 * 1024;
  // Memory of the XML reader's tree (TXMLParser::TravailMax), in bytes.
  qsizetype TravailMax = 32 * 1024 * 1024;
};

// Longest hosts' message kept: the label shows a few dozen characters at a
// time; a longer value is cut when the document is read.
inline constexpr qsizetype kLongueurMaxMessage = 2000;

// Reads a station directory document: lines "name:value" (names without
// regard to case; unknown names and lines without ":" are left out), reduced
// to the few lines whose effects still show once every line has been applied
// in order (TReductionDocument): at most 15 lines, in document order,
// whatever the document's length. A "msg" value is cut to
// kLongueurMaxMessage characters. The podcast list that stands is decoded
// here (Base64, gzip, Windows-1252, XML, records) within `limites`, one list
// at a time in the process. `interrompre`, when given and true, ends the
// work early: the podcast list is then emptied. Safe on any thread.
TDocumentLu LireDocument(const QString& texte, const TLimitesDocument& limites = {},
                         const std::function<bool()>& interrompre = {});

// The podcasts of a podcast-list XML text (already gunzipped). Returns false,
// leaving `podcasts` alone, when the text holds no "podcasts" element.
// `travailMax` caps the XML reader's work (negative: its own cap); when the
// cap is reached the text counts as unreadable: `limiteAtteinte` is set and
// false returned. `travailFait` receives the work done.
bool LirePodcasts(const QString& xml, TPodcasts& podcasts, qsizetype travailMax = -1, bool* limiteAtteinte = nullptr,
                  qsizetype* travailFait = nullptr);

// Lines ended by CR, LF or CR LF.
QStringList LignesTexte(const QString& texte);

// Most addresses kept from one answer (a station announces a handful; each
// one kept is also a write of the settings file).
inline constexpr int kNombreMaxAdresses = 100;

// Each line trimmed of blanks and control characters, empty lines dropped,
// "http://" put in front of a line that has no "http://" or "https://".
QStringList NettoyerAdresses(const QStringList& lignes);

// Later lines naming the same host and port as an earlier one go.
void RetirerDoublons(QStringList& lignes);

// A directory answer read: its stream addresses (cleaned, valid, without
// doubles, at most kNombreMaxAdresses) and its document.
struct TReponseAnnuaire {
  QStringList Adresses;
  TDocumentLu Document;
};

// The address part is the text before the first "*", the document the text
// after it; without "*" the whole body is both.
TReponseAnnuaire LireReponseAnnuaire(const QString& corps, const TLimitesDocument& limites = {},
                                     const std::function<bool()>& interrompre = {});

Q_DECLARE_METATYPE(TPodcast)
Q_DECLARE_METATYPE(TPodcasts)
Q_DECLARE_METATYPE(TDocumentLu)
