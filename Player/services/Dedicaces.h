#pragma once
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

#include "FormulaireDedicace.h"
#include "Threads.h"

class TPreferences;

// What a mode change does to the dedication page, the texts resolved: the
// window applies it as it comes.
struct TAffichageDedicace {
  TDecisionModeDedicace Decision;
  std::optional<QString> Pseudo;  // DediEdit1's new text
  std::optional<QString> Second;  // DediEdit2's new text
  bool Vider = false;             // DediMemo and DediInfo emptied too
};
Q_DECLARE_METATYPE(TAffichageDedicace)
Q_DECLARE_METATYPE(TFinEnvoi)

// Dedications: the box's mode as the station's document sets it (closed at
// start, then mail or password), the nickname and the address or password
// kept in the settings file as they are typed ("Passe" enciphered), and the
// sending on a worker with its result. The room mirrors the state of the page
// it decides on (the fields enabled, the second field masked) and never reads
// a control: the window hands it the fields' texts. Owns the worker reference
// ThreadDedicace. Main thread only, apart from the worker's request.
class TDedicaces : public QObject {
  Q_OBJECT
 public:
  // `preferences`: the nickname, mail and password kept; `adresseStation`:
  // the station server's base address; `cle`: the key text of the settings
  // cipher.
  TDedicaces(TPreferences& preferences, QString adresseStation, QString cle, QObject* parent = nullptr);
  // Releases its worker, announcing nothing more.
  ~TDedicaces() override;

  // Read time-out of the post; tests shorten it.
  int DelaiLecture = kDelaiLectureDedicaceMs;

  TModeDedicace Mode() const { return mode_; }
  // DediEdit2 masks its text with the bullet: the password mode's flag.
  bool ModePasse() const { return masque_; }
  // DediEdit1 is enabled (the box is open and no send is on its way).
  bool ChampsActifs() const { return champsActifs_; }
  // The program itself is filling the fields: typing is not stored.
  bool RemplissageDedicace() const { return remplissage_; }
  // A dedication is on its way: from the click to the result step.
  bool EnvoiEnCours() const { return envoiEnCours_; }
  // The reference to the worker: a dedication on its way gets up to its
  // overall bound when the program ends.
  TReferenceThread ReferenceThread() { return {&threadDedicace_, TLiberation::LaisserFinir}; }

 public Q_SLOTS:
  // The "dedi" value of the document (-1 when not a number): 0 mail,
  // 1 password, anything else closes the box.
  void AppliquerModeDedicace(int n);
  // A change of DediEdit1 or DediEdit2: both texts stored, unless the program
  // is filling them. A settings file that cannot be written stores nothing.
  void DediEdit1Change(const QString& pseudo, const QString& second);
  // The texts of DediEdit1, DediEdit2 and DediMemo as they are: trimmed here,
  // checked and posted on the worker.
  void DediEnvoyerClick(const QString& pseudo, const QString& passeMail, const QString& dedicace);
  // Whether the newsletter button is offered (enabled again after a send).
  void DefinirNewsletterProposee(bool proposee) { newsletterProposee_ = proposee; }
  // The fields disabled and enabled again by a newsletter request.
  void DefinirChampsActifs(bool actifs) { champsActifs_ = actifs; }
  // A newsletter request starts or ends: the fields wait for its end.
  void SurEnvoiNewsletterCommence() { DefinirChampsActifs(false); }
  void SurEnvoiNewsletterTermine() { DefinirChampsActifs(true); }

 Q_SIGNALS:
  void BoiteChange(const TAffichageDedicace& affichage);
  // The second field's mode after each application of the box mode.
  void ModePasseChange(bool masque);
  // A send starts: both buttons and the three fields disabled, DediInfo emptied.
  void EnvoiCommence();
  // The result step: the message, the controls enabled again, the focus.
  void EnvoiTermine(const TFinEnvoi& fin);
  // Code 5: the station is asked at once for a fresh document.
  void DocumentARedemander();

 private:
  void SurResultat(int code);

  TPreferences& preferences_;
  QString adresseStation_;
  QString cle_;
  TModeDedicace mode_ = TModeDedicace::Fermee;
  bool champsActifs_ = false;
  bool masque_ = false;
  bool remplissage_ = false;
  bool newsletterProposee_ = false;
  bool envoiEnCours_ = false;
  TThreadIndy* threadDedicace_ = nullptr;  // ThreadDedicace: at most one worker
};
