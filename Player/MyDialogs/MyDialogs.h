#pragma once
#include <QDialog>
#include <QFlags>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;

// Message dialogs: a question with a "Ne plus demander" box, French button
// captions taken from the program's resources, and buttons of equal width
// centred under the message.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button kinds, in the order of the caption table.
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results returned by the dialogs (0: none).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

constexpr int kNombreBoutons = 11;

// The dialog's texts, as kept in the program's resources.
struct TTextesDialogues {
  QStringList legendes;    // the eleven button captions, table order
  QString nePlusDemander;  // the check box
  QStringList titres;      // default captions: warning, error, information, confirmation
};

// Reads the texts resource (JSON). nullopt when it is not a JSON object or
// lacks any of the texts; a text longer than 200 characters is refused too.
std::optional<TTextesDialogues> LireTextesDialogues(const QByteArray& json);

// The texts of the program, loaded from its resources on first use. When the
// resource cannot be read, every text is empty (the builder's own captions
// then stay).
const TTextesDialogues& TextesDialogues();
// The table of the eleven button captions.
const QStringList& ButtonCaptions();

// A push button of a message dialog, carrying the result it answers.
class TBoutonDialogue : public QPushButton {
  Q_OBJECT
 public:
  TBoutonDialogue(const QString& legende, int modalResult, QWidget* parent);
  int ModalResult() const { return modalResult_; }

 private:
  int modalResult_;
};

// The message dialog as the builder makes it: every child placed by hand
// (icon, message, buttons), the client size fitted to them. Pressing a
// button with a result closes the dialog with that result; closing it
// otherwise (close box, Escape) answers mrCancel.
class TDialogueMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogueMessage(QWidget* parent = nullptr);
  int HelpContext() const { return helpContext_; }
  void setHelpContext(int valeur) { helpContext_ = valeur; }
  QLabel* Message() const { return message_; }
  QLabel* Icone() const { return icone_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend std::unique_ptr<TDialogueMessage> CreerDialogueMessage(const QString&, TMsgDlgType, TMsgDlgButtons);
  int helpContext_ = 0;
  QLabel* message_ = nullptr;
  QLabel* icone_ = nullptr;
};

// The standard builder: message, icon of the type, one button per kind in
// table order.
std::unique_ptr<TDialogueMessage> CreerDialogueMessage(const QString& msg, TMsgDlgType type, TMsgDlgButtons boutons);

// The 32x32 icon of a message type (null for mtCustom), drawn from the
// program's pictures.
QPixmap IconeDialogue(TMsgDlgType type);

// Index 0..10 of a modal result in the caption table. An unknown value is
// reported as a programming error and gives 10.
int ModalResultToBtn(int modalResult);

void CustomizeDialog(TDialogueMessage& dialogue, const QString& caption, int helpCtx, int defaultResult);
void ArrangeButtons(QDialog& dialogue);

// Builds the dialog of MessageDlgDontAsk, ready to show, with its check box.
std::unique_ptr<TDialogueMessage> PreparerDialogueDontAsk(const QString& caption, const QString& msg, TMsgDlgType type,
                                                          TMsgDlgButtons boutons, int defaultResult, int helpCtx,
                                                          QCheckBox** caseACocher);

// Asks the question unless DontAsk is already true (then DefaultResult comes
// back at once). DontAsk receives the state of the check box.
int MessageDlgDontAsk(const QString& caption, const QString& msg, TMsgDlgType type, TMsgDlgButtons boutons,
                      int defaultResult, int helpCtx, bool& dontAsk);
