// The listener services in the window, against the demo station: the
// dedication page as the box modes set it, its keys and sends, the
// newsletter button's place, the about page's mail links and the
// new-version label with its download link.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include "ApplicationQt.h"

#include <memory>

#include "Annuaire.h"
#include "ApplicationAmpliphonie.h"
#include "Construction.h"
#include "Decodage.h"
#include "Dedicaces.h"
#include "FenetreEssai.h"
#include "FicheAmpliphonie.h"
#include "FormulaireNewsletter.h"
#include "IniFile.h"
#include "MiseAJour.h"
#include "Panneau.h"
#include "Preferences.h"
#include "Reglages.h"
#include "StationDemo.h"
#include "Texte.h"

namespace {

using amp::test::StationDemo;

// Stands in for the desktop: records what would have been opened.
class Bureau : public QObject {
  Q_OBJECT
 public:
  Bureau() {
    for (const char* schema : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(schema, this, "Ouvrir");
  }
  ~Bureau() override {
    for (const char* schema : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(schema);
  }
  Q_INVOKABLE void Ouvrir(const QUrl& adresse) { Ouvertes.append(adresse); }
  QList<QUrl> Ouvertes;
};

class FenetreServices : public ::testing::Test {
 protected:
  void SetUp() override {
    TIniFile ini(essai_.Ini());
    // No listening at start: the station here serves no stream.
    ASSERT_TRUE(ini.WriteBool(kSectionGeneral, QStringLiteral("Connexion automatique"), false));
    ASSERT_TRUE(ini.WriteBool(kSectionGeneral, QStringLiteral("Balloon2"), true));
    ASSERT_TRUE(ini.WriteString(kSectionGeneral, QStringLiteral("Pseudo"), QStringLiteral("Zoé")));
    ASSERT_TRUE(ini.WriteString(kSectionGeneral, QStringLiteral("Mail"), QStringLiteral("zoe@radio.fr")));
    ASSERT_TRUE(
        ini.WriteString(kSectionGeneral, QStringLiteral("Passe"), Chiffrer(QStringLiteral("sécret€"), CleChiffre())));
  }
  TFicheAmpliphonie& Creer(const StationDemo& station) {
    TFicheAmpliphonie& fenetre =
        essai_.Creer(station.adresse().toLatin1(), QStringLiteral("Ampliphonie le Player 1.2"));
    fenetre.show();
    return fenetre;
  }
  template <class T>
  T* Controle(const char* nom) const {
    T* c = essai_.Fenetre->findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(c, nullptr) << nom;
    return c;
  }
  QLabel* Etiquette(const char* nom) const { return Controle<QLabel>(nom); }
  QString Reglage(const char* cle) const {
    essai_.Preferences->Enregistrer();
    return TIniFile(essai_.Ini()).ReadString(kSectionGeneral, QString::fromLatin1(cle), QString());
  }
  void RedemanderAnnuaire(StationDemo& station, const QByteArray& document) {
    ASSERT_TRUE(station.modifier(document));
    const int avant = static_cast<int>(station.requetes(QStringLiteral("/~antenne/ips.php")).size());
    essai_.Fenetre->findChild<TAnnuaire*>()->DemanderAnnuaire(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return station.requetes(QStringLiteral("/~antenne/ips.php")).size() > avant; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !essai_.Fenetre->findChild<TAnnuaire*>()->DemandeEnCours(); }, 20000));
  }

  amp::test::FenetreEssai essai_;
};

TEST_F(FenetreServices, LaPageDesDedicacesSuitLaBoiteEtEnvoie) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"document": {"dedi": 0, "newsletter": 1}})")) << "station";
  TFicheAmpliphonie& f = Creer(station);
  auto* titre = Etiquette("DediTitre");
  auto* pseudo = Controle<QLineEdit>("DediEdit1");
  auto* second = Controle<QLineEdit>("DediEdit2");
  auto* memo = Controle<QPlainTextEdit>("DediMemo");
  auto* info = Etiquette("DediInfo");
  auto* envoyer = Controle<QPushButton>("DediEnvoyer");
  auto* inscrire = Controle<QPushButton>("NewsLetterEnvoyer");
  EXPECT_FALSE(pseudo->isEnabled());  // closed at start
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre->text() == QStringLiteral("Envoie ta dédicace !"); }, 20000));

  // Mail mode, filled from the settings, the address in blue.
  EXPECT_EQ(pseudo->text(), QStringLiteral("Zoé"));
  EXPECT_EQ(second->text(), QStringLiteral("zoe@radio.fr"));
  EXPECT_EQ(second->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(second->palette().color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(Etiquette("DediLabel2")->text(), QStringLiteral("Ton mail :"));
  EXPECT_TRUE(pseudo->isEnabled() && second->isEnabled() && memo->isEnabled() && envoyer->isEnabled());
  EXPECT_EQ(Reglage("Pseudo"), QStringLiteral("Zoé"));  // the filling stored nothing new

  // The page comes in with the newsletter offered: the button, "Envoyer" 20
  // pixels to its right, the prompt.
  f.Panneau().AllerALaPage(2, 0, false, false, 0);
  ASSERT_EQ(f.PageCourante(), 2);
  EXPECT_TRUE(inscrire->isVisible());
  EXPECT_EQ(envoyer->x(), inscrire->x() + inscrire->width() + 20);
  EXPECT_EQ(inscrire->x(), memo->x() + 5);
  EXPECT_EQ(inscrire->y(), memo->y() + memo->height() + 5);
  EXPECT_EQ(info->text(), TexteAffiche(InviteNewsletter()));
  // Withdrawn while the page is shown: the button goes, "Envoyer" centred at
  // once, the prompt removed; offered again: back at once, without the prompt.
  RedemanderAnnuaire(station, R"({"document": {"newsletter": 0}})");
  EXPECT_FALSE(inscrire->isVisible());
  EXPECT_EQ(envoyer->x(), memo->x() + (memo->width() - envoyer->width()) / 2);
  EXPECT_TRUE(info->text().isEmpty());
  RedemanderAnnuaire(station, R"({"document": {"newsletter": 1}})");
  EXPECT_TRUE(inscrire->isVisible());
  EXPECT_EQ(envoyer->x(), inscrire->x() + inscrire->width() + 20);
  EXPECT_TRUE(info->text().isEmpty());

  // Typing is stored at each keystroke; Return moves on to the next field.
  pseudo->setFocus();
  QTest::keyClicks(pseudo, QStringLiteral("x"));
  EXPECT_EQ(Reglage("Pseudo"), QStringLiteral("Zoéx"));
  EXPECT_EQ(Reglage("Mail"), QStringLiteral("zoe@radio.fr"));
  QTest::keyClick(pseudo, Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), second);
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), memo);
  // The text holds at most 1024 characters.
  memo->setPlainText(QString(2000, u'a'));
  EXPECT_EQ(memo->toPlainText().size(), 1024);
  memo->setPlainText(QStringLiteral("Ça coûte 5 € — merci"));
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Return);  // a new line, as usual
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Ça coûte 5 € — merci\n"));

  // Ctrl+Enter sends: everything disabled until the result comes back. A
  // newsletter request cannot start meanwhile, even from a button enabled
  // by hand.
  ASSERT_TRUE(station.modifier(R"({"pannes": {"/~antenne/dedicaces.php": {"type": "retard", "ms": 800}}})"));
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(pseudo->isEnabled() || second->isEnabled() || memo->isEnabled() || envoyer->isEnabled() ||
               inscrire->isEnabled());
  EXPECT_TRUE(info->text().isEmpty());
  inscrire->setEnabled(true);
  inscrire->click();
  envoyer->setEnabled(true);
  envoyer->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return info->text() == QStringLiteral("Dédicace envoyée !"); }, 20000));
  EXPECT_TRUE(pseudo->isEnabled() && second->isEnabled() && memo->isEnabled() && envoyer->isEnabled());
  EXPECT_TRUE(inscrire->isEnabled());  // offered
  EXPECT_EQ(f.focusWidget(), pseudo);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Ça coûte 5 € — merci\n"));  // kept after sending
  const QList<QJsonObject> dedicaces = station.requetes(QStringLiteral("/~antenne/dedicaces.php"));
  ASSERT_EQ(dedicaces.size(), 1);
  const QJsonObject champs = dedicaces[0].value(QStringLiteral("form")).toObject();
  EXPECT_EQ(champs.value(QStringLiteral("pseudo")).toString(), QStringLiteral("Zoéx"));
  EXPECT_EQ(champs.value(QStringLiteral("passemail")).toString(), QStringLiteral("zoe@radio.fr"));
  EXPECT_EQ(champs.value(QStringLiteral("dedicace")).toString(), QStringLiteral("Ça coûte 5 € — merci"));
  EXPECT_TRUE(station.requetes(QStringLiteral("/~antenne/newsletter.php")).isEmpty());

  // 'dedi:1' (then 'newsletter:1', which stays off in password mode): the
  // stored password, masked with the bullet; the button goes, "Envoyer"
  // centred, the result message stays.
  RedemanderAnnuaire(station, R"({"document": {"dedi": 1}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Etiquette("DediLabel2")->text() == QStringLiteral("Ton passe :"); }, 20000));
  EXPECT_EQ(second->text(), QStringLiteral("sécret€"));
  EXPECT_EQ(second->echoMode(), QLineEdit::Password);
  EXPECT_EQ(second->displayText(), QString(7, QChar(0x2022)));
  EXPECT_EQ(second->palette().color(QPalette::Text), pseudo->palette().color(QPalette::Text));
  EXPECT_EQ(pseudo->text(), QStringLiteral("Zoéx"));
  EXPECT_FALSE(inscrire->isVisible());
  EXPECT_EQ(envoyer->x(), memo->x() + (memo->width() - envoyer->width()) / 2);
  EXPECT_EQ(info->text(), QStringLiteral("Dédicace envoyée !"));
  // Typing the password stores it enciphered.
  second->setFocus();
  QTest::keyClicks(second, QStringLiteral("2"));
  EXPECT_EQ(Dechiffrer(Reglage("Passe"), CleChiffre()), QStringLiteral("sécret€2"));
  EXPECT_NE(Reglage("Passe"), QStringLiteral("sécret€2"));

  // 'dedi:2': closed, emptied, disabled; the settings keep their values.
  RedemanderAnnuaire(station, R"({"document": {"dedi": 2}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre->text() == QStringLiteral("Dédicaces désactivées"); }, 20000));
  EXPECT_TRUE(pseudo->text().isEmpty() && second->text().isEmpty() && memo->toPlainText().isEmpty());
  EXPECT_TRUE(info->text().isEmpty());
  EXPECT_FALSE(pseudo->isEnabled() || second->isEnabled() || memo->isEnabled() || envoyer->isEnabled());
  EXPECT_TRUE(titre->isEnabled());
  EXPECT_EQ(Reglage("Pseudo"), QStringLiteral("Zoéx"));
  EXPECT_EQ(Reglage("Mail"), QStringLiteral("zoe@radio.fr"));
  EXPECT_EQ(Dechiffrer(Reglage("Passe"), CleChiffre()), QStringLiteral("sécret€2"));
}

TEST_F(FenetreServices, LesLiensMailEtLaNouvelleVersion) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"version": "1.3"})")) << "station";
  Bureau bureau;
  TFicheAmpliphonie& f = Creer(station);

  // The mail links light up when pointed at and open a new message whose
  // subject is the program's name and version, as written.
  const QColor lien(119, 207, 255);
  const QColor survole(255, 251, 240);
  const std::pair<const char*, QString> liens[] = {{"AProposMail", MailAuteur()},
                                                   {"AProposMailDesigner2", MailGraphiste()}};
  for (const auto& [nom, adresse] : liens) {
    QLabel* l = Etiquette(nom);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), lien) << nom;
    QEnterEvent entree(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(l, &entree);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), survole) << nom;
    bureau.Ouvertes.clear();
    QTest::mousePress(l, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));  // any button
    ASSERT_EQ(bureau.Ouvertes.size(), 1) << nom;
    EXPECT_EQ(QUrl::fromPercentEncoding(bureau.Ouvertes[0].toEncoded()),
              QStringLiteral("mailto:") + adresse + QStringLiteral("?subject=Ampliphonie le Player 1.2.0.5"));
    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(l, &sortie);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), lien) << nom;
  }

  // The first directory attempt armed the check; its tick, without waiting
  // its 10 seconds: a newer version, the label blinks.
  auto* miseAJour = f.findChild<TMiseAJour*>();
  ASSERT_NE(miseAJour, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return miseAJour->Etat() == 1; }, 20000));
  QLabel* label = Etiquette("NouvelleVersion");
  EXPECT_TRUE(label->isHidden());
  miseAJour->HorlogeMiseAJourTimer();
  const QString premier = QStringLiteral("Une nouvelle version est disponible !");
  const QString second = QStringLiteral("Clique ici pour la télécharger !");
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == premier; }, 20000));
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->pos(), QPoint(11, 142));
  EXPECT_EQ(label->toolTip(), QStringLiteral("Clique ici pour télécharger la version 1.3 de Ampliphonie le Player"));
  const int largeur = label->width();
  EXPECT_GE(largeur, label->fontMetrics().horizontalAdvance(premier));
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().isEmpty(); }, 5000));
  // The room's phase: 3 with the second message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == second && miseAJour->EtatCourant().Phase == 3; }, 5000));
  EXPECT_EQ(label->width(), largeur);  // the width that fits the first message
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  bureau.Ouvertes.clear();
  QTest::mousePress(label, Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
  ASSERT_EQ(bureau.Ouvertes.size(), 1);
  EXPECT_EQ(bureau.Ouvertes[0], QUrl(station.adresse() + QStringLiteral("/~antenne/download.php?id=1")));
}

// Closing the program while a dedication is on its way: the release waits
// for its answer, which is still shown.
TEST_F(FenetreServices, EnQuittantLaDedicaceEnRouteEstAttendue) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(
      R"({"document": {"dedi": 0}, "pannes": {"/~antenne/dedicaces.php": {"type": "retard", "ms": 1500}}})"))
      << "station";
  Creer(station);
  auto* titre = Etiquette("DediTitre");
  ASSERT_TRUE(QTest::qWaitFor([&] { return titre->text() == QStringLiteral("Envoie ta dédicace !"); }, 20000));
  Controle<QPlainTextEdit>("DediMemo")->setPlainText(QStringLiteral("Salut"));
  Controle<QPushButton>("DediEnvoyer")->click();
  ASSERT_FALSE(Controle<QLineEdit>("DediEdit1")->isEnabled());
  // The application's event loop ends: the window's workers are released
  // as it is about to quit.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  EXPECT_EQ(Etiquette("DediInfo")->text(), QStringLiteral("Dédicace envoyée !"));
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), 1);
}

// The window goes first, as the program's start leaves it, while a
// dedication is on its way: the application's quit still waits for the
// answer, whose result reaches the room and no window.
TEST_F(FenetreServices, UneRemiseTardiveNAtteintPasLaFenetreDetruite) {
  StationDemo station;
  ASSERT_TRUE(station.demarrer(
      R"({"document": {"dedi": 0}, "pannes": {"/~antenne/dedicaces.php": {"type": "retard", "ms": 1500}}})"))
      << "station";
  qputenv("AMPLIPHONIE_STATION_URL", station.adresse().toLatin1());
  TPreferences preferences(essai_.Ini());
  TApplicationAmpliphonie application(preferences, TFicheAmpliphonie::PolicesAffichage());
  auto fenetre =
      std::make_unique<TFicheAmpliphonie>(application, QStringLiteral("Ampliphonie le Player 1.2"), preferences);
  fenetre->show();
  QSignalSpy termines(&application.Dedicaces(), &TDedicaces::EnvoiTermine);
  application.Dedicaces().DediEnvoyerClick(QStringLiteral("Zoé"), QStringLiteral("zoe@radio.fr"),
                                           QStringLiteral("Salut"));
  ASSERT_TRUE(application.Dedicaces().EnvoiEnCours());
  fenetre.reset();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  ASSERT_EQ(termines.count(), 1);
  EXPECT_EQ(termines.at(0).at(0).value<TFinEnvoi>().Info, QStringLiteral("Dédicace envoyée !"));
  EXPECT_EQ(*application.Dedicaces().ReferenceThread().Reference, nullptr);
  EXPECT_EQ(station.requetes(QStringLiteral("/~antenne/dedicaces.php")).size(), 1);
}

}  // namespace

#include "test_fenetre_services.moc"
