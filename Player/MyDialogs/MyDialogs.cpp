/*
 * Builds modal message dialogs by hand-placing an icon, a word-wrapped message and a row of
 * buttons, sized from the font. MessageDlgDontAsk drives the usual path: the builder lays the
 * dialog out, CustomizeDialog sets captions and the default button and has ArrangeButtons even out
 * the row, then a check box is added underneath before the dialog runs. The button table ties
 * these steps together, since a position in it is also the index of the caption list read from the
 * JSON resource. The texts are loaded once, on first use, and shared from then on.
 */
#include "MyDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QtGlobal>
#include <algorithm>
#include <array>

#include "Texte.h"

namespace {

// A row's position matters as much as its content: the captions are stored in the same order and
// ModalResultToBtn returns that position. The key also becomes the button's object name.
struct Bouton {
  TMsgDlgBtn genre;
  int modalResult;
  const char* cle;  // key in the texts resource
};

// The caption table: order, result and resource key of each button kind.
constexpr std::array<Bouton, kNombreBoutons> kBoutons = {{
    {mbYes, mrYes, "oui"},
    {mbNo, mrNo, "non"},
    {mbOK, mrOk, "ok"},
    {mbCancel, mrCancel, "annuler"},
    {mbAbort, mrAbort, "abandonner"},
    {mbRetry, mrRetry, "retenter"},
    {mbIgnore, mrIgnore, "ignorer"},
    {mbAll, mrAll, "tout"},
    {mbNoToAll, mrNoToAll, "nonATout"},
    {mbYesToAll, mrYesToAll, "ouiATout"},
    {mbHelp, mrNone, "aide"},
}};

// Same order as the first four values of TMsgDlgType, because the builder picks the default title
// with the enum value as index.
constexpr std::array<const char*, 4> kTitres = {"avertissement", "erreur", "information", "confirmation"};
constexpr qsizetype kLongueurMaxTexte = 200;

// Dialog units of the builder's layout, turned into pixels with the font.
struct Unites {
  int x;  // average character width
  int y;  // line height
  // Four horizontal units make one average character, eight vertical units one line. With x = 7,
  // h(50) gives 350 / 4 = 87 pixels; the division drops the fraction.
  int h(int du) const { return du * x / 4; }
  int v(int du) const { return du * y / 8; }
};

Unites UnitesDe(const QFont& police) {
  const QFontMetrics fm(police);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The alphabet has 52 letters, so dividing by 26 gives twice the average width, and (n + 1) / 2
  // halves it with rounding up. An advance of 390 gives 15, then 8.
  return {(fm.horizontalAdvance(alphabet) / 26 + 1) / 2, fm.height()};
}

QString LegendeParDefaut(TMsgDlgBtn genre) {
  // The platform's own caption, used only when the program's texts are missing.
  switch (genre) {
    case mbYes:
      return QStringLiteral("&Yes");
    case mbNo:
      return QStringLiteral("&No");
    case mbOK:
      return QStringLiteral("OK");
    case mbCancel:
      return QStringLiteral("Cancel");
    case mbAbort:
      return QStringLiteral("Abort");
    case mbRetry:
      return QStringLiteral("&Retry");
    case mbIgnore:
      return QStringLiteral("&Ignore");
    case mbAll:
      return QStringLiteral("&All");
    case mbNoToAll:
      return QStringLiteral("N&o to All");
    case mbYesToAll:
      return QStringLiteral("Yes to &All");
    case mbHelp:
      return QStringLiteral("&Help");
  }
  return {};
}

int LargeurLegende(const QFontMetrics& fm, const QString& legende) {
  // One line; "&" marks the accelerator and takes no room.
  return fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, legende).width();
}

}  // namespace

// All or nothing: one missing, empty or overlong text rejects the whole resource, so a caller that
// gets a value can rely on complete lists.
std::optional<TTextesDialogues> LireTextesDialogues(const QByteArray& json) {
  QJsonParseError erreur;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &erreur);
  if (erreur.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject racine = doc.object();
  auto texte = [](const QJsonValue& v) -> std::optional<QString> {
    if (!v.isString()) return std::nullopt;
    // The length is counted in UTF-16 units: 200 pass, 201 do not.
    QString s = v.toString();
    if (s.isEmpty() || s.size() > kLongueurMaxTexte) return std::nullopt;
    return s;
  };
  TTextesDialogues t;
  // A missing or wrongly typed "boutons" becomes an empty object here, so it is the first key
  // lookup below that ends the read.
  const QJsonObject boutons = racine.value(QStringLiteral("boutons")).toObject();
  for (const Bouton& b : kBoutons) {
    const auto s = texte(boutons.value(QLatin1String(b.cle)));
    if (!s) return std::nullopt;
    t.legendes << *s;
  }
  const QJsonObject titres = racine.value(QStringLiteral("titres")).toObject();
  for (const char* cle : kTitres) {
    const auto s = texte(titres.value(QLatin1String(cle)));
    if (!s) return std::nullopt;
    t.titres << *s;
  }
  const auto nePlus = texte(racine.value(QStringLiteral("nePlusDemander")));
  if (!nePlus) return std::nullopt;
  t.nePlusDemander = *nePlus;
  return t;
}

const TTextesDialogues& TextesDialogues() {
  static const TTextesDialogues textes = [] {
    QFile f(QStringLiteral(":/MyDialogs/textes.json"));
    std::optional<TTextesDialogues> lus;
    // At most 64 KiB are read. JSON cut off before its closing brace does not parse and ends in
    // the fallback below.
    if (f.open(QIODevice::ReadOnly)) lus = LireTextesDialogues(f.read(64 * 1024));
    if (!lus) {
      qWarning("MyDialogs: the dialog texts resource cannot be read");
      TTextesDialogues vides;
      // Empty entries keep both lists at the length of a successful read, so indexes mean the same
      // in either case.
      for (int i = 0; i < kNombreBoutons; ++i) vides.legendes << QString();
      for (size_t i = 0; i < kTitres.size(); ++i) vides.titres << QString();
      return vides;
    }
    return *lus;
  }();
  return textes;
}

const QStringList& ButtonCaptions() { return TextesDialogues().legendes; }

TBoutonDialogue::TBoutonDialogue(const QString& legende, int modalResult, QWidget* parent)
    : QPushButton(legende, parent), modalResult_(modalResult) {}

TDialogueMessage::TDialogueMessage(QWidget* parent) : QDialog(parent) {
  // CustomizeWindowHint drops the default window decorations, leaving just the title and the close
  // box named here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The base class would finish with 0, which equals mrNone; callers get mrCancel instead, even when
// the dialog has no Cancel button.
void TDialogueMessage::reject() { done(mrCancel); }

// The size is frozen at display time and not in the constructor, because the builder,
// ArrangeButtons and the check box step all resize the dialog before that.
void TDialogueMessage::showEvent(QShowEvent* e) {
  // As the builder makes it: a dialog of fixed size.
  setFixedSize(size());
  QDialog::showEvent(e);
}

QPixmap IconeDialogue(TMsgDlgType type) {
  const char* nom = nullptr;
  switch (type) {
    case TMsgDlgType::mtWarning:
      nom = "avertissement";
      break;
    case TMsgDlgType::mtError:
      nom = "erreur";
      break;
    case TMsgDlgType::mtInformation:
      nom = "information";
      break;
    case TMsgDlgType::mtConfirmation:
      nom = "confirmation";
      break;
    case TMsgDlgType::mtCustom:
      return {};
  }
  QSvgRenderer rendu(QStringLiteral(":/MyDialogs/%1.svg").arg(QLatin1String(nom)));
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels. If the picture cannot be loaded, the result is a
  // transparent 32x32 pixmap, not a null one, so the builder still reserves the icon's place.
  image.fill(Qt::transparent);
  if (rendu.isValid()) {
    // The painter lives in this block so that it has finished with the image before the conversion
    // below.
    QPainter p(&image);
    rendu.render(&p, QRectF(0, 0, 32, 32));
  }
  return QPixmap::fromImage(image);
}

// Measures first, then places: the text and button row decide the client size, and the widgets get
// fixed geometry without a layout. The labels and buttons are children of the dialog, which
// deletes them.
std::unique_ptr<TDialogueMessage> CreerDialogueMessage(const QString& msg, TMsgDlgType type, TMsgDlgButtons boutons) {
  auto dialogue = std::make_unique<TDialogueMessage>();
  TDialogueMessage& d = *dialogue;
  const Unites du = UnitesDe(d.font());
  const int margeH = du.h(8), margeV = du.v(8), espaceH = du.h(10), espaceV = du.v(10);
  const int largeurBouton = du.h(50), hauteurBouton = du.v(14), espaceBoutons = du.h(4);

  const int index = static_cast<int>(type);
  if (type != TMsgDlgType::mtCustom) {
    const QString titre = TextesDialogues().titres.value(index);
    d.setWindowTitle(titre);
  } else {
    d.setWindowTitle(QApplication::applicationDisplayName());
  }

  // The message, word-wrapped within half the screen's width.
  const QString texte = TexteAffiche(msg);
  const QScreen* ecran = QGuiApplication::primaryScreen();
  // Half of a 1920-pixel screen gives 960; without a screen 1024 is assumed, giving 512. The
  // result never falls below 200.
  const int largeurMax = std::max(200, (ecran ? ecran->geometry().width() : 1024) / 2);
  const QFontMetrics fm(d.font());
  // The rectangle limits the width alone; its zero height does not cut the measured text.
  const QRect rectTexte = fm.boundingRect(QRect(0, 0, largeurMax, 0), Qt::TextWordWrap, texte);

  int largeurIconeTexte = rectTexte.width();
  int hauteurIconeTexte = rectTexte.height();
  const QPixmap icone = IconeDialogue(type);
  if (!icone.isNull()) {
    largeurIconeTexte += 32 + espaceH;
    hauteurIconeTexte = std::max(hauteurIconeTexte, 32);
    d.icone_ = new QLabel(&d);
    d.icone_->setObjectName(QStringLiteral("Image"));
    d.icone_->setPixmap(icone);
    d.icone_->setGeometry(margeH, margeV, 32, 32);
  }
  d.message_ = new QLabel(&d);
  d.message_->setObjectName(QStringLiteral("Message"));
  d.message_->setTextFormat(Qt::PlainText);
  d.message_->setWordWrap(true);
  d.message_->setText(texte);
  d.message_->setGeometry(icone.isNull() ? margeH : margeH + 32 + espaceH, margeV, rectTexte.width(),
                          rectTexte.height());

  int nombre = 0;
  for (const Bouton& b : kBoutons)
    if (boutons.testFlag(b.genre)) ++nombre;
  // Three buttons of 87 pixels with gaps of 7 take 3 * 87 + 2 * 7 = 275. The max keeps an empty
  // set at 0 instead of a negative gap.
  const int largeurGroupe = nombre * largeurBouton + std::max(0, nombre - 1) * espaceBoutons;
  const int largeurClient = std::max(largeurIconeTexte, largeurGroupe) + 2 * margeH;
  const int hauteurClient = hauteurIconeTexte + hauteurBouton + espaceV + 2 * margeV;
  d.resize(largeurClient, hauteurClient);

  int x = (largeurClient - largeurGroupe) / 2;
  const int y = hauteurIconeTexte + margeV + espaceV;
  for (size_t i = 0; i < kBoutons.size(); ++i) {
    const Bouton& b = kBoutons[i];
    if (!boutons.testFlag(b.genre)) continue;
    const QString legende = TextesDialogues().legendes.value(static_cast<qsizetype>(i));
    auto* bouton = new TBoutonDialogue(legende.isEmpty() ? LegendeParDefaut(b.genre) : legende, b.modalResult, &d);
    bouton->setObjectName(QLatin1String(b.cle));
    bouton->setGeometry(x, y, largeurBouton, hauteurBouton);
    // Help carries mrNone and is left unconnected here, so pressing it does not close the dialog.
    if (b.modalResult != mrNone) {
      const int resultat = b.modalResult;
      // Capturing the dialog by reference holds after the return: moving the unique_ptr leaves the
      // object where it is, and the button is its child.
      QObject::connect(bouton, &QPushButton::clicked, &d, [&d, resultat] { d.done(resultat); });
    }
    x += largeurBouton + espaceBoutons;
  }
  return dialogue;
}

// Linear search by result: mrCancel (2) is found at index 3, and mrNone (0) at index 10, the help
// row.
int ModalResultToBtn(int modalResult) {
  for (size_t i = 0; i < kBoutons.size(); ++i)
    if (kBoutons[i].modalResult == modalResult) return static_cast<int>(i);
  // A programming error: reported, and the help entry stands in.
  qCritical("ModalResultToBtn: unknown modalresult %d (Player/MyDialogs)", modalResult);
  return kNombreBoutons - 1;
}

namespace {
// Direct children come in creation order, which for the builder's buttons is table order, left to
// right. ArrangeButtons depends on that; a QCheckBox is not a QPushButton and stays out.
QList<QPushButton*> BoutonsDe(QDialog& dialogue) {
  QList<QPushButton*> boutons;
  for (QObject* enfant : dialogue.children())
    if (auto* b = qobject_cast<QPushButton*>(enfant)) boutons << b;
  return boutons;
}
}  // namespace

// An empty caption keeps the builder's title. If no button carries defaultResult, none is made
// default or focused here.
void CustomizeDialog(TDialogueMessage& dialogue, const QString& caption, int helpCtx, int defaultResult) {
  if (!caption.isEmpty()) dialogue.setWindowTitle(TexteAffiche(caption));
  dialogue.setHelpContext(helpCtx);
  for (QPushButton* b : BoutonsDe(dialogue)) {
    auto* bouton = qobject_cast<TBoutonDialogue*>(b);
    if (!bouton) continue;
    const bool parDefaut = bouton->ModalResult() == defaultResult;
    bouton->setDefault(parDefaut);
    if (parDefaut) bouton->setFocus();
    const QString legende = ButtonCaptions().value(ModalResultToBtn(bouton->ModalResult()));
    // An empty entry means the texts were not loaded; the fallback caption set by the builder then
    // stays.
    if (!legende.isEmpty()) bouton->setText(legende);
  }
  // Must come after the loop, since the widths are measured on the final captions.
  ArrangeButtons(dialogue);
}

// Gives the buttons one common width, that of the widest caption plus 16 pixels but no less than
// the first button's current width, then centres the row.
void ArrangeButtons(QDialog& dialogue) {
  const QList<QPushButton*> boutons = BoutonsDe(dialogue);
  if (boutons.isEmpty()) return;
  const QFontMetrics fm(dialogue.font());
  int w = boutons.first()->width();
  for (QPushButton* b : boutons) w = std::max(w, LargeurLegende(fm, b->text()) + 16);
  const int nombre = static_cast<int>(boutons.size());
  // The gap is taken from the first two buttons and must be read before the resize below changes
  // their widths. Positions 20 and 114 with a width of 87 give 7.
  const int ecart = nombre >= 2 ? boutons[1]->x() - boutons[0]->x() - boutons[0]->width() : 0;
  for (QPushButton* b : boutons) b->resize(w, b->height());
  const int total = nombre * w + (nombre - 1) * ecart;
  int x = (dialogue.width() - total) / 2;
  // The row is wider than the dialog, which grows to leave 8 pixels at each side. Width 300 and
  // total 340 give x = -20, so the new width is 300 + 40 + 16 = 356.
  if (x < 0) {
    dialogue.resize(dialogue.width() + 2 * -x + 16, dialogue.height());
    x = 8;
  }
  for (QPushButton* b : boutons) {
    b->move(x, b->y());
    x += w + ecart;
  }
}

std::unique_ptr<TDialogueMessage> PreparerDialogueDontAsk(const QString& caption, const QString& msg, TMsgDlgType type,
                                                          TMsgDlgButtons boutons, int defaultResult, int helpCtx,
                                                          QCheckBox** caseACocher) {
  auto dialogue = CreerDialogueMessage(msg, type, boutons);
  // Done before the check box is created, because it may widen the dialog and the box takes its
  // width from it.
  CustomizeDialog(*dialogue, caption, helpCtx, defaultResult);
  auto* boite = new QCheckBox(dialogue.get());
  boite->setObjectName(QStringLiteral("NePlusDemander"));
  boite->setText(TexteAffiche(TextesDialogues().nePlusDemander));
  boite->setChecked(false);
  // The box starts at the old bottom edge, and the dialog then grows by its height plus 8. A
  // height of 120 and a box of 20 give y = 120 and a new height of 148.
  boite->setGeometry(16, dialogue->height(), dialogue->width() - 32, boite->sizeHint().height());
  dialogue->resize(dialogue->width(), dialogue->height() + boite->height() + 8);
  // The caller may pass null. The box belongs to the dialog, so the pointer is valid only while
  // the dialog lives.
  if (caseACocher) *caseACocher = boite;
  return dialogue;
}

int MessageDlgDontAsk(const QString& caption, const QString& msg, TMsgDlgType type, TMsgDlgButtons boutons,
                      int defaultResult, int helpCtx, bool& dontAsk) {
  if (dontAsk) return defaultResult;
  QCheckBox* boite = nullptr;
  auto dialogue = PreparerDialogueDontAsk(caption, msg, type, boutons, defaultResult, helpCtx, &boite);
  const int reponse = dialogue->exec();
  // Read while the dialog still exists, and stored whatever the answer: a box ticked before
  // pressing Escape counts too.
  dontAsk = boite->isChecked();
  return reponse;
}
