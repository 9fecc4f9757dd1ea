#pragma once
#include "Threads.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class IFenetreStation;
class TDocumentAnnuaire;
class TAnnuaire;

// The directory worker: one GET of the directory script, then its steps on
// the main thread.
class TThreadIndyIP : public TThreadIndy {
  Q_OBJECT
 public:
  TThreadIndyIP(TAnnuaire& annuaire, const QString& url, int delaiLecture);
  TAnnuaire& Annuaire;

 protected:
  void run() override;

 private:
  void AppliquerAnnuaire();
  void EchecAnnuaire();
  void FinAnnuaire();
};

// The station directory: where to listen. Requests the directory script,
// retries a failed request every 30 seconds (and refreshes a good one every
// 10 hours), cleans the stream addresses, hands the document to
// TDocumentAnnuaire and keeps the backup address list in the settings file.
// Main thread only, apart from the worker's request.
class TAnnuaire : public QObject {
  Q_OBJECT
 public:
  // Connects the window's HorlogeListeIP to HorlogeListeIPTimer.
  TAnnuaire(IFenetreStation& fenetre, TDocumentAnnuaire& document, QString fichierIni, QObject* parent = nullptr);
  // Releases its worker.
  ~TAnnuaire() override;

  QStringList ListeAdresses;
  QStringList ListeAdressesSecours;
  qint32 DateSecours = 0;  // seconds since 1970 on the local clock
  bool AnnuaireRecu = false;

  // Seams for tests; the program keeps the defaults.
  std::function<bool()> EstAdministrateur;  // default: the system's test
  std::function<qint64()> MaintenantLocal;  // seconds since 1970, local clock
  QString AdresseAnnuaire;                  // default: station + "/~antenne/ips.php"
  int DelaiLecture = 5000;
  int IntervalleRelance = 30000;
  int IntervalleRafraichissement = 36000000;

  // Most addresses kept from one answer (a station announces a handful;
  // each one kept is also a write of the settings file).
  static constexpr int NombreMaxAdresses = 100;

  // The backup list from the settings file (window construction).
  void ChargerSecours();
  void DemanderAnnuaire(bool force);
  void HorlogeListeIPTimer();

  // The worker's steps, on the main thread.
  void AppliquerAnnuaire(const QString& reponse);
  void EchecAnnuaire(int etat);
  void FinAnnuaire(TThreadIndy& thread);

 private:
  IFenetreStation& fenetre_;
  TDocumentAnnuaire& document_;
  QString fichierIni_;
  void SauverSecours();
};
