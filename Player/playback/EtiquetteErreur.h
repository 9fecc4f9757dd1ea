#pragma once
#include <QObject>
#include <QString>

class QTimer;

// The connection label ErreurConnexion: its caption while a connection
// tries its addresses, its blinking after a failure, its reading of the
// directory's wait, and its help link. A part of the playback room.
//
// Owns HorlogeErreurConnexion (1000 ms): each tick alternates a dark phase
// (the caption emptied) and a lit phase (the label shown, the tag turned
// between 0 and 1 when it is 0 or more, the caption of the tag). The tag is
// -1 at creation ("Lecture des adresses audio...", shown only before the
// first failure) and 2 after a failure, so that the first lit phase reads
// "Vérifie ta connexion et ton pare-feu".
//
// Main thread only.
class TEtiquetteErreur : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag NOTIFY EtiquetteErreurConnexionChange)
 public:
  explicit TEtiquetteErreur(QObject* parent = nullptr);

  int Tag() const { return tag_; }
  const QString& Legende() const { return legende_; }
  bool Clignote() const;
  // The help page that a click on the label opens.
  static QString AdresseAide();
  // The caption of a lit phase for a tag; empty for any other tag.
  static QString LegendeClignotante(int tag);

 public Q_SLOTS:
  // The caption the sound unit wrote while it tries its addresses.
  void SurLegende(const QString& legende);
  // A connection failed: the caption emptied, the tag at 2, the blinking on.
  void Clignoter();
  // A connection starts or succeeded: the blinking ends.
  void Eteindre();
  // The directory is awaited before the first connection: the label reads
  // "Lecture des adresses audio..." (its hint off) until FinirAttente puts
  // the blinking and the tag back as they were.
  void CommencerAttente();
  void FinirAttente();
  // A click on the label: its help page, for the desktop to open.
  void ClicAide();
  void HorlogeErreurConnexionTimer();

 Q_SIGNALS:
  void ErreurConnexionVisible(bool visible);
  void LegendeErreurConnexion(const QString& legende);
  void EtiquetteErreurConnexionChange(int tag);
  void AideErreurConnexionChange(bool active);
  void AdresseAOuvrir(const QString& adresse);

 private:
  void ChangerTag(int tag);

  QTimer* horlogeErreurConnexion_;
  int tag_ = -1;
  QString legende_;
  bool clignotaitAvantAttente_ = false;
  int tagAvantAttente_ = -1;
};
