#pragma once
#include <QString>

class QTimer;

// What the station link asks of the main window. The window implements it;
// every call is made on the main thread.
//
// Timers are the window's own; a timer's tag (the small state it carries) is
// its dynamic property "Tag" (an int, 0 when unset): see TagHorloge below.
class IFenetreStation {
 public:
  virtual ~IFenetreStation() = default;

  // Effects of the station directory document.
  virtual void ChangerIntervalleCheckConnectes(int millisecondes) = 0;
  virtual void ReinitialiserConnectes() = 0;
  // Caption of the listener-count label.
  virtual void AfficherNombreConnectes(const QString& texte) = 0;
  virtual void AfficherMessage(const QString& valeur) = 0;
  // Holds the dedication box's "being filled by the program" flag itself
  // while it runs.
  virtual void AppliquerModeDedicace(int mode) = 0;
  virtual void AppliquerNewsletter(const QString& valeur) = 0;
  virtual void ChangerSaison(int saison) = 0;
  virtual void RemplirListePodcasts() = 0;

  // The directory request.
  virtual QTimer& HorlogeListeIP() = 0;
  virtual QTimer& HorlogeMiseAJour() = 0;
  // Whether the "Actualiser" picture takes clicks.
  virtual void ChangerRetenterReactive(bool reactive) = 0;
};

int TagHorloge(const QTimer& horloge);
void ChangerTagHorloge(QTimer& horloge, int tag);
