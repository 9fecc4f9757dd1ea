// The listener services on screen: the blinking new-version label and its
// download link, the dedication page (box modes, keys, sends and results),
// the newsletter button's place, and the about page's mail links.
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <functional>

#include "Construction.h"
#include "Dedicaces.h"
#include "FicheAmpliphonie.h"
#include "FormulaireNewsletter.h"
#include "LiensAPropos.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "Outils.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Texte.h"

namespace {

// The colours of the about page's mail links: at rest and pointed at.
const QColor kCouleurLien(119, 207, 255);
const QColor kCouleurLienSurvole(255, 251, 240);
// The address field's text in mail mode.
const QColor kCouleurMail(0, 0, 255);

// Events of some controls handed to the window's handlers (true: taken).
class TFiltreServices : public QObject {
 public:
  // The parent owns the filter, which therefore lives as long as the window it calls back.
  TFiltreServices(QObject* parent, std::function<bool(QObject*, QEvent*)> filtre)
      : QObject(parent), filtre_(std::move(filtre)) {}
  bool eventFilter(QObject* objet, QEvent* e) override { return filtre_(objet, e); }

 private:
  std::function<bool(QObject*, QEvent*)> filtre_;
};

// The password field masks with the bullet, whatever the desktop's style.
class TStyleMasque : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* retour) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return kCaractereMasque;
    return QProxyStyle::styleHint(hint, option, widget, retour);
  }
};

// Both roles are set because a label draws its text with WindowText and an edit field with Text.
void CouleurTexte(QWidget* c, const QColor& couleur) {
  QPalette p = c->palette();
  p.setColor(QPalette::WindowText, couleur);
  p.setColor(QPalette::Text, couleur);
  c->setPalette(p);
}

// The key as the field's key handler knows it: 27 Escape, 10 Ctrl+Enter,
// 13 Return; 0 for any other.
char16_t CaractereTouche(const QKeyEvent& e) {
  const bool ctrl = e.modifiers() & Qt::ControlModifier;
  switch (e.key()) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ctrl ? 10 : 13;
    default:
      return 0;
  }
}

// Tested before a setFocus(), so that the keyboard never goes to a field that is hidden, disabled
// or refuses focus.
bool PeutPrendreFocus(const QWidget* c) { return c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus; }

}  // namespace

// Run once the controls and the dedications room exist: it connects their signals and installs one
// shared filter, whose events EvenementServices sorts by object.
void TFicheAmpliphonie::PreparerServices() {
  c_.DediEdit2->setStyle(new TStyleMasque);
  // setStyle() does not take ownership, so the field is made the style's parent and deletes it
  // with itself.
  c_.DediEdit2->style()->setParent(c_.DediEdit2);
  // The dedication text holds at most 1024 characters.
  connect(c_.DediMemo, &QPlainTextEdit::textChanged, this, [memo = c_.DediMemo] {
    const QString texte = memo->toPlainText();
    // setPlainText() below emits textChanged again; that nested call finds the text within the
    // limit and returns here, which ends the recursion.
    if (texte.size() <= kLongueurMaxDedicace) return;
    // Read before the text is replaced, which sends the cursor back to the start. With 1030
    // characters, a cursor at 1030 comes back at 1024 and one at 10 stays at 10.
    const int position = std::min(memo->textCursor().position(), kLongueurMaxDedicace);
    memo->setPlainText(texte.left(kLongueurMaxDedicace));
    QTextCursor curseur = memo->textCursor();
    curseur.setPosition(position);
    memo->setTextCursor(curseur);
  });
  // Each change of the nickname or the address or password is stored.
  auto champs = [this] { dedicaces_->DediEdit1Change(c_.DediEdit1->text(), c_.DediEdit2->text()); };
  connect(c_.DediEdit1, &QLineEdit::textChanged, this, champs);
  connect(c_.DediEdit2, &QLineEdit::textChanged, this, champs);
  connect(c_.DediEnvoyer, &QPushButton::clicked, this, &TFicheAmpliphonie::DediEnvoyerClick);
  connect(c_.NewsLetterEnvoyer, &QPushButton::clicked, this, &TFicheAmpliphonie::NewsLetterEnvoyerClick);

  auto* filtre = new TFiltreServices(this, [this](QObject* objet, QEvent* e) { return EvenementServices(objet, e); });
  MarquerFiltre(filtre);
  for (QObject* c : std::initializer_list<QObject*>{c_.NouvelleVersion, c_.AProposMail, c_.AProposMailDesigner2,
                                                    c_.DediEdit1, c_.DediEdit2, c_.DediMemo})
    c->installEventFilter(filtre);
}

// Returning true keeps the event from the control, false lets it through. Hover is tested first,
// then presses, then keys, and other event types leave at once.
bool TFicheAmpliphonie::EvenementServices(QObject* objet, QEvent* e) {
  const bool lien = objet == c_.AProposMail || objet == c_.AProposMailDesigner2;
  if (lien && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
    // The event is only observed: returning false leaves the label its own hover handling.
    CouleurTexte(static_cast<QWidget*>(objet), e->type() == QEvent::Enter ? kCouleurLienSurvole : kCouleurLien);
    return false;
  }
  if (e->type() == QEvent::MouseButtonPress) {
    // Any mouse button.
    if (objet == c_.NouvelleVersion) {
      Executer(miseAJour_->LienTelechargement(), QString(), QString(), kSW_SHOWNORMAL);
      return true;
    }
    if (lien) {
      OuvrirLienMail(objet == c_.AProposMail ? MailAuteur() : MailGraphiste());
      return true;
    }
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  // Finds which field has the key; the labels watched by the same filter leave by the last branch.
  TChampDedicace champ = TChampDedicace::Memo;
  if (objet == c_.DediEdit1)
    champ = TChampDedicace::Pseudo;
  else if (objet == c_.DediEdit2)
    champ = TChampDedicace::Second;
  else if (objet != c_.DediMemo)
    return false;
  // ToucheDedicace holds the rules for each field and key; this switch only carries out its
  // answer. Keys that CaractereTouche does not know reach it as 0.
  switch (ToucheDedicace(champ, CaractereTouche(*static_cast<QKeyEvent*>(e)))) {
    case TToucheDedicace::Laisser:
      return false;
    case TToucheDedicace::Avaler:
      return true;
    case TToucheDedicace::Envoyer:
      // Goes through the button, so that a disabled one sends nothing and the key takes the same
      // path as the mouse.
      c_.DediEnvoyer->click();
      return true;
    case TToucheDedicace::ChampSuivant: {
      // The nickname leads to the second field, and the second field to the dedication text.
      QWidget* suivant = champ == TChampDedicace::Pseudo ? static_cast<QWidget*>(c_.DediEdit2) : c_.DediMemo;
      if (isVisible() && PeutPrendreFocus(suivant)) suivant->setFocus();
      return true;
    }
  }
  return false;
}

void TFicheAmpliphonie::OuvrirLienMail(const QString& adresse) {
  // The shell's answer is not examined: without a mail program nothing happens.
  Executer(LienMail(adresse, VersionProgramme()).toString(QUrl::FullyEncoded), QString(), QString(), kSW_SHOWNORMAL);
}

void TFicheAmpliphonie::AfficherNouvelleVersion(const TEtatMiseAJour& etat) {
  QLabel* l = c_.NouvelleVersion;
  // Compared in displayed form, since that is what the label holds. An unchanged text, as when
  // only the visibility blinks, costs no new layout.
  if (l->text() != TexteAffiche(etat.Texte)) {
    l->setText(TexteAffiche(etat.Texte));
    // Still sized automatically: the label takes the width of its new text
    // (the first message's, which it then keeps).
    if (l->property("TailleAutomatique").toBool() || !l->property("TailleAutomatique").isValid()) l->adjustSize();
  }
  // Stored after the text is set, so the test above sees the previous state's value. On the first
  // call the property is not yet valid and the label is sized even if this state says false; later
  // texts then keep that width.
  l->setProperty("TailleAutomatique", etat.TailleAutomatique);
  l->setAlignment(etat.Centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  l->setToolTip(TexteInfoBulle(etat.Bulle));
  l->setVisible(etat.Visible);
}

void TFicheAmpliphonie::MontrerBulleMiseAJour(const QString& titre, const QString& texte) {
  // Only from a tray icon that is shown.
  if (c_.PIcone->PetiteIconeVisible()) c_.PIcone->AfficherBulle(titre, texte, 2);
}

// Applies the room's decision to the box. Pseudo and Second are optional: when absent, what the
// listener typed stays. A setText() that changes a field also runs the handler connected in
// PreparerServices, which passes both fields' current texts to the room.
void TFicheAmpliphonie::AfficherBoiteDedicace(const TAffichageDedicace& a) {
  const TDecisionModeDedicace& d = a.Decision;
  c_.DediTitre->setText(TexteAffiche(d.Titre));
  c_.DediTitre->adjustSize();
  if (a.Pseudo) c_.DediEdit1->setText(*a.Pseudo);
  if (a.Second) c_.DediEdit2->setText(*a.Second);
  if (a.Vider) {
    c_.DediMemo->clear();
    c_.DediInfo->clear();
  }
  if (d.ChangerSecond) {
    // Outside mail mode the colour is borrowed from the nickname field, so the two fields match
    // again whatever the desktop's palette.
    CouleurTexte(c_.DediEdit2, d.TexteBleu ? kCouleurMail : c_.DediEdit1->palette().color(QPalette::Text));
    c_.DediEdit2->setEchoMode(d.Masque ? QLineEdit::Password : QLineEdit::Normal);
  }
  // The title is left out so that it stays enabled when the fields are not.
  for (QWidget* c : c_.PagesMenu[2].controles)
    if (c != c_.DediTitre) c->setEnabled(d.ChampsActifs);
  if (!d.LibelleSecond.isEmpty()) {
    c_.DediLabel2->setText(TexteAffiche(d.LibelleSecond));
    c_.DediLabel2->adjustSize();
  }
}

// Gathers the present places, lets PlacerNewsletter decide from them, then applies its answer. The
// controls are read before any is moved, so the decision rests on one consistent picture.
void TFicheAmpliphonie::AfficherNewsletter(bool proposee) {
  TPlacesNewsletter p;
  // The home place is where the page slide brings the control to; x() is where it stands now. Both
  // are passed because they can differ.
  p.DomicileMemo = panneau_->Domicile(c_.DediMemo);
  p.GaucheMemo = c_.DediMemo->x();
  p.LargeurMemo = c_.DediMemo->width();
  p.LargeurEnvoyer = c_.DediEnvoyer->width();
  p.GaucheNewsletter = c_.NewsLetterEnvoyer->x();
  p.LargeurNewsletter = c_.NewsLetterEnvoyer->width();
  p.PageAffichee = PageCourante() == 2;
  // Info is filled only when the newsletter prompt is what the label shows, which lets the
  // decision tell it from another message.
  if (c_.DediInfo->text() == TexteAffiche(InviteNewsletter())) p.Info = InviteNewsletter();
  const TDecisionNewsletter d = PlacerNewsletter(proposee, p);
  etat_.NewsletterProposee = d.Proposee;
  // Shown with its page only.
  c_.NewsLetterEnvoyer->setVisible(d.Proposee && p.PageAffichee);
  // The home place is updated in every case, the button itself moved only when the decision gives
  // a place for now.
  panneau_->setDomicile(c_.DediEnvoyer, d.DomicileEnvoyer);
  if (d.GaucheEnvoyer) c_.DediEnvoyer->move(*d.GaucheEnvoyer, c_.DediEnvoyer->y());
  if (d.ViderInfo) c_.DediInfo->clear();
}

void TFicheAmpliphonie::DediEnvoyerClick() {
  // A dedication and a newsletter request never overlap.
  if (dedicaces_->EnvoiEnCours() || newsletter_->EnvoiEnCours()) return;
  dedicaces_->DediEnvoyerClick(c_.DediEdit1->text(), c_.DediEdit2->text(), c_.DediMemo->toPlainText());
}

void TFicheAmpliphonie::NewsLetterEnvoyerClick() {
  if (dedicaces_->EnvoiEnCours() || newsletter_->EnvoiEnCours()) return;
  // The newsletter has no field of its own: the address is taken from the dedication's second
  // field.
  newsletter_->NewsLetterEnvoyerClick(c_.DediEdit2->text());
}

// Locks both send buttons and the fields for the length of a request; TerminerEnvoi unlocks them.
void TFicheAmpliphonie::CommencerEnvoi() {
  for (QWidget* c :
       std::initializer_list<QWidget*>{c_.DediEnvoyer, c_.NewsLetterEnvoyer, c_.DediEdit1, c_.DediEdit2, c_.DediMemo})
    c->setEnabled(false);
  c_.DediInfo->clear();
}

void TFicheAmpliphonie::TerminerEnvoi(const TFinEnvoi& fin) {
  c_.DediInfo->setText(TexteAffiche(fin.Info));
  for (QWidget* c : std::initializer_list<QWidget*>{c_.DediEnvoyer, c_.DediEdit1, c_.DediEdit2, c_.DediMemo})
    c->setEnabled(true);
  // Kept out of the list above because this button does not always come back: the result decides.
  c_.NewsLetterEnvoyer->setEnabled(fin.NewsletterActive);
  // Only Second leads to the second field; any other value gives the nickname field. This comes
  // after the fields are enabled again, as PeutPrendreFocus refuses a disabled one.
  QWidget* focus = fin.Focus == TChampDedicace::Second ? static_cast<QWidget*>(c_.DediEdit2) : c_.DediEdit1;
  if (isVisible() && PeutPrendreFocus(focus)) focus->setFocus();
}
