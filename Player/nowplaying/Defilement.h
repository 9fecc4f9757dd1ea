#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMetaType>
#include <QString>

#include <optional>

// The tickers of the display: the two now-playing lines that do not fit their
// column, and the hosts' message in the label NombreConnectes. Pure logic:
// records in, records and captions out; the room owns the records and the
// timers (HorlogeTitreArtisteDefilant, HorlogeMessageDefilant), the window
// applies the captions. Texts are in the system's form ("&&" for one "&");
// widths are those of the text as drawn (TexteAffiche), measured with the
// label's own font. Main thread (fonts).

// One scrolling now-playing line. Texte: the line followed by 13 blanks, empty
// when the line does not scroll; Position: 1-based index of the first shown
// character, 0 before the first step; Largeur: pixels available to the line.
struct TTitreArtisteDefilant {
  QString Texte;
  int Position = 0;
  int Largeur = 0;
};

// The hosts' message. Lien: the web address found in it (empty when none);
// Texte: the message as shown ("&" doubled, padded with blanks when it
// scrolls; empty when there is no message); Position: characters rotated,
// 0..length-1.
struct TMessageDefilant {
  QString Lien;
  QString Texte;
  int Position = 0;
};

// Blanks between the end of a now-playing line and its next start.
inline constexpr int kBlancsTitreArtiste = 13;

// The message label in the message state, and the width a message may take
// before it scrolls (the label width minus 20).
inline constexpr int kGaucheMessage = 72;
inline constexpr int kLargeurMessage = 313;
inline constexpr int kLargeurMessageFixe = kLargeurMessage - 20;
// Blanks before and after a scrolling message (a gap of 15 between its end
// and its next start; it enters 8 blanks from the label's left edge).
inline constexpr int kBlancsAvantMessage = 8;
inline constexpr int kBlancsApresMessage = 7;

inline constexpr char kAstuceLien[] = "Clique sur le lien !";
inline constexpr char kAstuceMessage[] = "Message des animateurs";

// The text seen as a ring starting at position (1-based): the characters from
// position to the end, then those from 1 to position (the one at position
// stands at both ends). A position outside 1..length gives the text as is.
QString TexteEnAnneau(const QString& texte, int position);

// The longest prefix of texte whose drawn width is at most largeur pixels:
// the prefix one character shorter than the first wider one. The whole text
// when none is wider; empty when the first character is already wider.
QString PrefixeQuiTient(const QString& texte, const QFontMetrics& mesure, int largeur);

// Whether the drawn text is wider than largeur pixels, measuring no more of
// it than needed to know.
bool PlusLargeQue(const QString& texte, const QFontMetrics& mesure, int largeur);

// One scroll step of a now-playing line: advances Position (past the end it
// becomes 1) and gives the label's new caption, the longest prefix of the
// ring that fits Largeur with the label's font. Nothing (and no change) when
// the record is empty.
std::optional<QString> FaireDefiler(TTitreArtisteDefilant& R, const QFont& police);

// The captions of one tick of HorlogeTitreArtisteDefilant: FaireDefiler on
// DefilementTitre (label Titre), then on DefilementArtiste (label Artiste).
struct TLegendesDefilantes {
  std::optional<QString> Titre;
  std::optional<QString> Artiste;
};
TLegendesDefilantes PasTitreArtisteDefilant(TTitreArtisteDefilant& defilementTitre, const QFont& policeTitre,
                                            TTitreArtisteDefilant& defilementArtiste, const QFont& policeArtiste);

// The web address of a hosts' message: from the first "http://" (any case) up
// to the first blank, kept as received (a single "&" stays single), when
// LienValide accepts it; empty otherwise.
QString LienDuMessage(const QString& valeur);

// What AfficherMessage decides for a "msg" value, as values for the room (the
// record and the timer) and the window (the label NombreConnectes).
struct TAffichageMessage {
  // False: the same message is already shown; nothing changes and the other
  // fields repeat the current record.
  bool Change = false;
  TMessageDefilant Message;
  QString Legende;  // caption, system form
  int Gauche = kGaucheMessage;
  int Largeur = kLargeurMessage;
  // True: left-aligned and HorlogeMessageDefilant on; false: centred, timer off.
  bool Defile = false;
  Qt::Alignment Alignement = Qt::AlignHCenter;
  QColor Couleur{255, 255, 120};
  QString Astuce;            // hints are on in both cases
  bool CurseurClic = false;  // true: the program's clickable pointer (102)
  int Tag = -1;              // 0: clickable, reacts to hovering; -1: passive
};

Q_DECLARE_METATYPE(TAffichageMessage)

// AfficherMessage without its label: valeur is the message as received,
// enCours the record shown, police the label's font.
TAffichageMessage MiseEnPageMessage(const QString& valeur, const TMessageDefilant& enCours, const QFont& police);

// One step of HorlogeMessageDefilant: Position := (Position + 1) modulo the
// length, and the caption rotated left by Position characters. An empty
// message stays empty at Position 0.
QString PasMessageDefilant(TMessageDefilant& message);

// The caption of the message rotated left by its Position as the label
// shows it: built from the characters that reach into `largeur` pixels only,
// up to and including the first one that reaches past it (the label clips
// that one), so a step costs the few dozen characters shown, however long
// the message.
QString LegendeVisible(const TMessageDefilant& message, const QFontMetrics& mesure, int largeur = kLargeurMessage);

// The step of HorlogeMessageDefilant the room takes: the same advance, and the
// caption LegendeVisible with the label's font.
QString PasMessageDefilantVisible(TMessageDefilant& message, const QFont& police);
