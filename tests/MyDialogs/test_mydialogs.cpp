/*
 * Checks the message dialogs from their text resource up to the answer a user gets. Layout tests
 * build a dialog without running it and measure its children, while the answer tests run it
 * modally and act on it through QuandLeDialogueSOuvre, which must be armed before the blocking
 * call. Expected widths are computed from the dialog's own font, so the results do not hang on one
 * platform's metrics. Boutons and LargeurLegende serve the layout checks throughout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include "ApplicationQt.h"

#include "MyDialogs.h"

namespace {

// Looks at direct children only and keeps their order, normally that of creation, so the tests can
// name a button by its index.
QList<QPushButton*> Boutons(QWidget& dialogue) {
  QList<QPushButton*> boutons;
  for (QObject* o : dialogue.children())
    if (auto* b = qobject_cast<QPushButton*>(o)) boutons << b;
  return boutons;
}

// Measured with mnemonics on, so the & of a caption adds no width.
int LargeurLegende(const QWidget& w, const QString& legende) {
  return QFontMetrics(w.font()).boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, legende).width();
}

// Runs `action` on the message dialog once it is shown modally. Should the
// action leave it open, the dialog is closed with -1 after a generous delay,
// so that a fault fails the test instead of hanging it.
void QuandLeDialogueSOuvre(std::function<void(TDialogueMessage&)> action) {
  // A modal call blocks its caller, so the action has to come from a timer running inside the
  // dialog's own event loop; it polls every 10 ms until a TDialogueMessage is the active modal
  // widget.
  auto* minuterie = new QTimer(qApp);
  minuterie->setInterval(10);
  QObject::connect(minuterie, &QTimer::timeout, qApp, [minuterie, action] {
    auto* d = qobject_cast<TDialogueMessage*>(QApplication::activeModalWidget());
    if (!d) return;
    // Stopped before the action runs, so that events processed during the action cannot start it a
    // second time.
    minuterie->stop();
    minuterie->deleteLater();
    // The guarded pointer turns null when the dialog is destroyed, which makes the late shot
    // harmless once the test has moved on.
    QPointer<TDialogueMessage> garde(d);
    action(*d);
    QTimer::singleShot(20000, qApp, [garde] {
      if (garde) garde->done(-1);
    });
  });
  minuterie->start();
}

// The order matters as much as the words: a caption's index is the row ModalResultToBtn returns,
// from 0 for &Oui to 10 for A&ide.
TEST(TextesDialogues, LaRessourceDonneLaTableDesLegendes) {
  const QStringList attendues = {
      QStringLiteral("&Oui"),          QStringLiteral("&Non"),        QStringLiteral("&OK"),
      QStringLiteral("&Annuler"),      QStringLiteral("A&bandonner"), QStringLiteral("&Retenter"),
      QStringLiteral("&Ignorer"),      QStringLiteral("&Tout"),       QString::fromUtf8("Non à tout"),
      QString::fromUtf8("Oui à tout"), QStringLiteral("A&ide")};
  EXPECT_EQ(ButtonCaptions(), attendues);
  EXPECT_EQ(TextesDialogues().nePlusDemander, QStringLiteral("Ne plus demander"));
  EXPECT_EQ(TextesDialogues().titres.value(3), QStringLiteral("Confirmation"));
}

TEST(TextesDialogues, UneRessourceAbimeeEstRefusee) {
  QFile f(QStringLiteral(":/MyDialogs/textes.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bon = f.readAll();
  // The intact text must be accepted first, otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(LireTextesDialogues(bon).has_value());

  QByteArray sansOui = bon;
  // Each replacement relies on the exact spelling in the resource. If the searched text were
  // absent, the copy would stay intact, be accepted and fail the test.
  sansOui.replace("\"oui\"", "\"ouii\"");
  QByteArray nombre = bon;
  nombre.replace("\"&Non\"", "7");
  // A caption of the right type but 100000 characters long must be refused, as must an empty one.
  QByteArray enorme = bon;
  enorme.replace("\"&OK\"", "\"" + QByteArray(100000, 'O') + "\"");
  QByteArray vide = bon;
  vide.replace("\"&Tout\"", "\"\"");
  // Beyond the damaged copies, the list covers empty input, a file cut in half, a wrong root type,
  // a wrong type for a section, 5000 unclosed levels, and raw bytes whose length is given because
  // the first is zero.
  const QByteArray cas[] = {
      {},
      bon.left(bon.size() / 2),
      QByteArray("[1,2,3]"),
      QByteArray("{\"boutons\": 5}"),
      sansOui,
      nombre,
      enorme,
      vide,
      QByteArray(5000, '{'),
      QByteArray("\x00\xff\xfe{", 4),
  };
  // Only the first 60 bytes are printed, which keeps a failure on the huge case readable.
  for (const QByteArray& json : cas) EXPECT_FALSE(LireTextesDialogues(json).has_value()) << json.left(60).toStdString();
}

TEST(ModalResultToBtn, ChaqueResultatTrouveSaLigneEtUnInconnuDonneAide) {
  const int resultats[kNombreBoutons] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                         mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  // mrNone sits in the last row, so it finds the same row 10 that unknown results fall back to.
  for (int i = 0; i < kNombreBoutons; ++i) EXPECT_EQ(ModalResultToBtn(resultats[i]), i);

  // Static because a Qt message handler is a plain function pointer: its lambda can capture
  // nothing. The clear keeps a repeated run from seeing old text.
  static QString rapport;
  rapport.clear();
  const QtMessageHandler avant =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { rapport += m; });
  EXPECT_EQ(ModalResultToBtn(42), 10);
  EXPECT_EQ(ModalResultToBtn(-1), 10);
  // The previous handler is put back before the report is examined, so later messages take their
  // usual path.
  qInstallMessageHandler(avant);
  EXPECT_TRUE(rapport.contains(QStringLiteral("ModalResultToBtn: unknown modalresult 42")));
  EXPECT_TRUE(rapport.contains(QStringLiteral("ModalResultToBtn: unknown modalresult -1")));
}

TEST(MessageDlgDontAsk, DejaCocheRepondLeResultatParDefautSansRienMontrer) {
  // Neither mrNone nor 77 belongs to a button of this dialog, which shows that the default result
  // is handed back as given.
  for (int parDefaut : {int(mrYes), int(mrNone), 77}) {
    const int fenetresAvant = static_cast<int>(QApplication::topLevelWidgets().size());
    bool dontAsk = true;
    EXPECT_EQ(MessageDlgDontAsk(QStringLiteral("Titre"), QStringLiteral("Quitter ?"), TMsgDlgType::mtConfirmation,
                                mbYes | mbNo, parDefaut, 0, dontAsk),
              parDefaut);
    EXPECT_TRUE(dontAsk);
    // An unchanged count of top-level widgets shows that no dialog was left behind.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), fenetresAvant);
  }
}

TEST(MessageDlgDontAsk, OkAnnulerSansDefautLegendesEgalesEtCentrees) {
  // The empty title makes the dialog take its caption from the message type, and mrNone leaves
  // both buttons without the default mark.
  auto d = PreparerDialogueDontAsk(QString(), QStringLiteral("Un message d'une longueur moyenne pour voir."),
                                   TMsgDlgType::mtWarning, mbOK | mbCancel, mrNone, 7, nullptr);
  const auto boutons = Boutons(*d);
  ASSERT_EQ(boutons.size(), 2);
  EXPECT_EQ(boutons[0]->text(), QStringLiteral("&OK"));
  EXPECT_EQ(boutons[1]->text(), QStringLiteral("&Annuler"));
  EXPECT_FALSE(boutons[0]->isDefault());
  EXPECT_FALSE(boutons[1]->isDefault());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Avertissement"));
  EXPECT_EQ(d->HelpContext(), 7);
  EXPECT_EQ(boutons[0]->width(), boutons[1]->width());
  // Both buttons share the width of the longer caption plus 16 pixels of padding.
  EXPECT_GE(boutons[0]->width(), LargeurLegende(*d, QStringLiteral("&Annuler")) + 16);
  const int gauche = boutons[0]->x();
  const int droite = d->width() - (boutons[1]->x() + boutons[1]->width());
  // Halving an odd remainder leaves one side a pixel wider, hence the tolerance of 1.
  EXPECT_LE(std::abs(gauche - droite), 1);
  EXPECT_GT(boutons[1]->x(), boutons[0]->x() + boutons[0]->width());
  EXPECT_NE(d->Icone(), nullptr);
}

TEST(MessageDlgDontAsk, LeBoutonParDefautEtLeTitreDonne) {
  auto d = PreparerDialogueDontAsk(QStringLiteral("Fermer && quitter"), QStringLiteral("Fermer ?"),
                                   TMsgDlgType::mtConfirmation, mbYes | mbNo | mbHelp, mrNo, 0, nullptr);
  const auto boutons = Boutons(*d);
  ASSERT_EQ(boutons.size(), 3);
  EXPECT_EQ(boutons[0]->text(), QStringLiteral("&Oui"));
  EXPECT_FALSE(boutons[0]->isDefault());
  EXPECT_TRUE(boutons[1]->isDefault());
  EXPECT_EQ(boutons[2]->text(), QStringLiteral("A&ide"));
  // The doubled && in the given title comes out as a single & in the window title.
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Fermer & quitter"));
}

// ArrangeButtons on a hand-built dialog, where the widths are known.
struct CasDisposition {
  // Shown by SCOPED_TRACE, so a failure tells which layout broke.
  const char* nom;
  int largeurDialogue;
  int largeurBouton;  // as built
  int ecart;
  QStringList legendes;
};

TEST(ArrangeButtons, LargeursEgalesCentreesEtElargissement) {
  const CasDisposition cas[] = {
      {"legendes courtes", 400, 75, 6, {QStringLiteral("&OK"), QStringLiteral("&Non")}},
      {"une legende longue", 400, 75, 6, {QStringLiteral("&OK"), QStringLiteral("Une legende vraiment longue")}},
      {"un seul bouton", 300, 75, 0, {QStringLiteral("Oui à tout, vraiment à tout")}},
      {"ne tiennent pas",
       120,
       75,
       6,
       {QStringLiteral("Abandonner tout"), QStringLiteral("Recommencer plus tard"), QStringLiteral("Ignorer ceci")}},
  };
  for (const CasDisposition& c : cas) {
    SCOPED_TRACE(c.nom);
    QDialog d;
    d.resize(c.largeurDialogue, 100);
    // A child that is not a button, placed to check that ArrangeButtons leaves it where it was.
    auto* etiquette = new QLabel(QStringLiteral("pas un bouton"), &d);
    etiquette->setGeometry(0, 0, 50, 20);
    int x = 10;
    for (const QString& l : c.legendes) {
      auto* b = new QPushButton(l, &d);
      b->setGeometry(x, 60, c.largeurBouton, 25);
      // The gap is never passed to ArrangeButtons; it exists only in the positions set here, and
      // the checks below expect it to survive the widening.
      x += c.largeurBouton + c.ecart;
    }
    int w = c.largeurBouton;
    // Buttons may grow but never shrink: the built width is the lower bound, and the longest
    // caption plus 16 can raise it for the whole row.
    for (const QString& l : c.legendes) w = std::max(w, LargeurLegende(d, l) + 16);
    const int n = static_cast<int>(c.legendes.size());
    const int total = n * w + (n - 1) * c.ecart;
    int attenduX = (c.largeurDialogue - total) / 2;
    int largeurAttendue = c.largeurDialogue;
    // A negative start means the row is too wide. If w came to 150, three buttons with gaps of 6
    // would take 462; in a 120-pixel dialog the start is -171, so the width becomes 120 + 342 + 16
    // = 478, leaving 8 pixels on each side.
    if (attenduX < 0) {
      largeurAttendue += 2 * -attenduX + 16;
      attenduX = 8;
    }

    ArrangeButtons(d);
    EXPECT_EQ(d.width(), largeurAttendue);
    EXPECT_EQ(etiquette->geometry(), QRect(0, 0, 50, 20));
    const auto boutons = Boutons(d);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(boutons[i]->width(), w);
      EXPECT_EQ(boutons[i]->x(), attenduX + i * (w + c.ecart));
      EXPECT_EQ(boutons[i]->y(), 60);
    }
  }
  // The case that does not fit does start 8 pixels from the left.
  QDialog d;
  // The expected position is written out as a plain 8 here, independent of the formula used in the
  // loop.
  d.resize(60, 80);
  auto* b = new QPushButton(QStringLiteral("Une légende bien plus large que la fenêtre"), &d);
  b->setGeometry(4, 40, 50, 25);
  ArrangeButtons(d);
  EXPECT_EQ(b->x(), 8);
  EXPECT_GT(d.width(), b->width() + 8);
}

TEST(MessageDlgDontAsk, LaCaseSousLesBoutonsEtLeDialogueGrandit) {
  const QString msg = QStringLiteral("Voulez-vous vraiment fermer Ampliphonie le Player ?");
  // A twin dialog without the check box gives the reference size, so the checks below measure only
  // what the box adds.
  auto sans = CreerDialogueMessage(msg, TMsgDlgType::mtConfirmation, mbYes | mbNo);
  CustomizeDialog(*sans, QString(), 0, mrYes);
  QCheckBox* boite = nullptr;
  auto d = PreparerDialogueDontAsk(QString(), msg, TMsgDlgType::mtConfirmation, mbYes | mbNo, mrYes, 0, &boite);
  ASSERT_NE(boite, nullptr);
  EXPECT_EQ(boite->text(), QStringLiteral("Ne plus demander"));
  EXPECT_FALSE(boite->isChecked());
  EXPECT_EQ(boite->x(), 16);
  // The box starts where the twin ends, with 16 pixels free on the left and on the right, and the
  // dialog grows by the box's height plus 8.
  EXPECT_EQ(boite->y(), sans->height());
  EXPECT_EQ(boite->width(), d->width() - 32);
  EXPECT_EQ(d->width(), sans->width());
  EXPECT_EQ(d->height(), sans->height() + boite->height() + 8);
  for (QPushButton* b : Boutons(*d)) EXPECT_LE(b->y() + b->height(), boite->y());
  EXPECT_LE(d->Message()->geometry().bottom(), Boutons(*d)[0]->y());
}

TEST(MessageDlgDontAsk, FermerParLaCaseDeFermetureRepondAnnulerEtRapporteLaCase) {
  QuandLeDialogueSOuvre([](TDialogueMessage& d) {
    d.findChild<QCheckBox*>()->setChecked(true);
    d.close();
  });
  bool dontAsk = false;
  // The dialog has only Yes and No, yet closing it must answer mrCancel and not the default mrYes,
  // and the tick must still reach dontAsk.
  EXPECT_EQ(MessageDlgDontAsk(QString(), QStringLiteral("Quitter ?"), TMsgDlgType::mtConfirmation, mbYes | mbNo, mrYes,
                              0, dontAsk),
            mrCancel);
  EXPECT_TRUE(dontAsk);

  // A button answers its own result, Enter the default one, Escape cancels;
  // the unticked box is reported too.
  auto touche = [](int cle) {
    // The key is captured by value because the returned action runs after this call has ended.
    return [cle](TDialogueMessage& d) {
      QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier);
      // sendEvent delivers the key directly to the dialog before returning, so the event can live
      // on the stack and keyboard focus plays no part.
      QCoreApplication::sendEvent(&d, &appui);
    };
  };
  const struct {
    std::function<void(TDialogueMessage&)> action;
    int reponse;
  } cas[] = {
      {[](TDialogueMessage& d) { Boutons(d)[1]->click(); }, mrNo},
      {touche(Qt::Key_Return), mrYes},
      {touche(Qt::Key_Escape), mrCancel},
  };
  for (const auto& c : cas) {
    QuandLeDialogueSOuvre(c.action);
    // Must be false again for each case: with true the call would answer at once without a dialog,
    // and the armed timer would wait for the next one.
    dontAsk = false;
    EXPECT_EQ(MessageDlgDontAsk(QString(), QStringLiteral("Quitter ?"), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                                mrYes, 0, dontAsk),
              c.reponse);
    EXPECT_FALSE(dontAsk);
  }
}

TEST(IconeDialogue, UneIcone32x32ParType) {
  QList<QImage> images;
  for (auto type :
       {TMsgDlgType::mtWarning, TMsgDlgType::mtError, TMsgDlgType::mtInformation, TMsgDlgType::mtConfirmation}) {
    const QPixmap p = IconeDialogue(type);
    // An assertion, since the pixel reads below need an image of this size.
    ASSERT_EQ(p.size(), QSize(32, 32));
    const QImage i = p.toImage();
    EXPECT_EQ(i.pixelColor(0, 0).alpha(), 0);      // transparent corner
    EXPECT_EQ(i.pixelColor(16, 18).alpha(), 255);  // drawn centre
    // Compared with each earlier icon before being added, so every pair among the four types is
    // checked once.
    for (const QImage& autre : images) EXPECT_NE(i, autre);
    images << i;
  }
  // The custom type has no icon, and a null pixmap says so.
  EXPECT_TRUE(IconeDialogue(TMsgDlgType::mtCustom).isNull());
}

}  // namespace
