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

// A document read: its lines with an effect, in order.
struct TDocumentLu {
  QVector<TLigneDocument> Lignes;
  // A podcast list of the document met a bound below; that line empties the
  // list, and so does every later one.
  bool LimiteAtteinte = false;
};

// Bounds on the podcast lists of one document, all its lines together.
// A real list (thousands of podcasts, about 330 bytes each) stays far below
// both: 5 000 podcasts are 1.6 MiB and read within a quarter of each bound.
// A hostile list stops at them: a gzip bomb at the size bound (one inflate
// of 8 MiB), overlapping tags at the work bound; every later list of the
// same document is then emptied unread.
struct TLimitesDocument {
  // Bytes gunzipped.
  qsizetype TailleMaxOctets = 8 * 1024 * 1024;
  // Work of the XML reader (TXMLParser::TravailMax), in characters.
  qsizetype TravailMax = 32 * 1024 * 1024;
};

// Reads a station directory document: lines "name:value" (names without
// regard to case; unknown names and lines without ":" are left out). The
// podcast values are decoded here (Base64, gzip, Windows-1252, XML, records)
// within `limites`. `interrompre`, when given and true, ends the work early:
// the remaining podcast lines empty the list. Safe on any thread.
TDocumentLu LireDocument(const QString& texte, const TLimitesDocument& limites = {},
                         const std::function<bool()>& interrompre = {});

// The podcasts of a podcast-list XML text (already gunzipped). Returns false,
// leaving `podcasts` alone, when the text holds no "podcasts" element.
// `travailMax` caps the XML reader's work (negative: its own cap); when the
// cap is reached the text counts as unreadable: `limiteAtteinte` is set and
// false returned. `travailFait` receives the work done.
bool LirePodcasts(const QString& xml, TPodcasts& podcasts, qsizetype travailMax = -1,
                  bool* limiteAtteinte = nullptr, qsizetype* travailFait = nullptr);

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
