/*
 * Checks when TNotifications sends a desktop notification, what text it carries and how one
 * replaces another. The tests feed it titles, the window's visibility and the user's option; each
 * Notify crosses a private bus to a small server in the same process, which records it and answers
 * with a number. That answer arrives later, through the event loop, and the number is what the
 * next notification names as the one to replace. An absence cannot be waited for, so it is proved
 * by sending a known title afterwards and checking that it is the only arrival.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

#include "ApplicationQt.h"
#include "AttenteEssai.h"
#include "BusPrive.h"
#include "Notifications.h"
#include "Preferences.h"

using amp::test::TBusPrive;

namespace {

// A notification server on the test's bus: it records each Notify and
// numbers the notifications as a desktop does (a replaced one keeps its
// number).
class TServeurNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  explicit TServeurNotifications(QDBusConnection bus) : bus_(std::move(bus)) {
    // The object is exported before the name is claimed, so whoever finds the name also finds the
    // object. If the export fails the name is not requested, and enregistre stays false for the
    // tests to check.
    enregistre =
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots) &&
        bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~TServeurNotifications() override {
    // With the name released, the bus answers callers that it has no owner, which the test without
    // a server relies on.
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }

  struct TNotification {
    QString Application;
    uint Remplace;
    QString Icone, Resume, Corps;
  };
  bool enregistre = false;
  QList<TNotification> Recues;

 public Q_SLOTS:
  // QtDBus derives the method's D-Bus signature from these parameter types. Changing one, even an
  // unused one, would stop the player's call from matching.
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int) {
    Recues.append({app_name, replaces_id, app_icon, summary, body});
    // Zero asks for a new notification: the first gets 41, from ++dernier_ on 40. A non-zero
    // number is given back unchanged.
    return replaces_id != 0 ? replaces_id : ++dernier_;
  }

 private:
  QDBusConnection bus_;
  // Starting well above zero keeps a number given by the server distinct from the 0 that means
  // none, and from a mere count.
  uint dernier_ = 40;
};

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Adresse().isEmpty()) << "dbus-daemon did not start";
    ASSERT_TRUE(dossier_.isValid());
    preferences_ = std::make_unique<TPreferences>(dossier_.filePath(QStringLiteral("reglages.ini")));
    serveur_ = std::make_unique<TServeurNotifications>(bus_.Connexion(QStringLiteral("serveur")));
    ASSERT_TRUE(serveur_->enregistre);
    notifications_ = std::make_unique<TNotifications>(bus_.Connexion(QStringLiteral("lecteur")), *preferences_,
                                                      QStringLiteral("fr.ampliphonie.Player"));
  }

  // A title that must raise no notification: a notification that does
  // come shows, as one with the server's own mark, before the next one.
  void SansNotification(const QString& titre) {
    const qsizetype avant = serveur_->Recues.size();
    notifications_->DefinirTitre(titre, QString());
    // From here on the conditions allow a notification. They stay so for the caller, as does the
    // last title, "témoin " followed by the one given.
    preferences_->setNotifications(true);
    notifications_->DefinirFenetreVisible(false);
    notifications_->DefinirTitre(QStringLiteral("témoin ") + titre, QString());
    // The count alone would not do: an unwanted notification would arrive first and reach avant +
    // 1 by itself. The summary below tells the two apart.
    AMP_ATTENDRE_EGAL(serveur_->Recues.size(), avant + 1, 5000);
    EXPECT_EQ(serveur_->Recues.last().Resume, QStringLiteral("témoin ") + titre);
  }

  TBusPrive bus_;
  QTemporaryDir dossier_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TServeurNotifications> serveur_;
  std::unique_ptr<TNotifications> notifications_;
};

TEST_F(Notifications, UnNouveauTitreFenetreCacheeRemplaceLaPrecedente) {
  preferences_->setNotifications(true);
  notifications_->DefinirFenetreVisible(false);
  notifications_->DefinirTitre(QStringLiteral("Rock && Roll"), QStringLiteral("<b>Les Volts</b> && co"));
  AMP_ATTENDRE_EGAL(serveur_->Recues.size(), 1, 5000);
  const auto premiere = serveur_->Recues.first();
  EXPECT_EQ(premiere.Application, QStringLiteral("Ampliphonie le Player"));
  EXPECT_EQ(premiere.Remplace, 0u);
  EXPECT_EQ(premiere.Icone, QStringLiteral("fr.ampliphonie.Player"));
  // The doubled ampersand is made single in both fields, but only the body is then escaped, as it
  // is the field where a desktop may read markup.
  EXPECT_EQ(premiere.Resume, QStringLiteral("Rock & Roll"));
  // The station's text is shown as written, never read as markup.
  EXPECT_EQ(premiere.Corps, QStringLiteral("&lt;b&gt;Les Volts&lt;/b&gt; &amp; co"));
  // The server records the call before its reply gets back to the sender. Without this wait the
  // next title could leave before the number 41 is known.
  AMP_ATTENDRE_EGAL(notifications_->Numero(), 41u, 5000);

  notifications_->DefinirTitre(QStringLiteral("Suivant"), QString());
  AMP_ATTENDRE_EGAL(serveur_->Recues.size(), 2, 5000);
  EXPECT_EQ(serveur_->Recues.last().Remplace, 41u);
  EXPECT_EQ(serveur_->Recues.last().Corps, QString());

  // Two titles in a row: the second waits for the first's number.
  AMP_ATTENDRE_VRAI(!notifications_->EnvoiEnCours(), 5000);
  notifications_->DefinirTitre(QStringLiteral("Un"), QString());
  // The first title is on its way and unanswered when the second is given, which is the case under
  // test. Both must name 41, and neither may be lost.
  EXPECT_TRUE(notifications_->EnvoiEnCours());
  notifications_->DefinirTitre(QStringLiteral("Deux"), QString());
  AMP_ATTENDRE_EGAL(serveur_->Recues.size(), 4, 5000);
  EXPECT_EQ(serveur_->Recues.at(2).Remplace, 41u);
  EXPECT_EQ(serveur_->Recues.at(3).Resume, QStringLiteral("Deux"));
  EXPECT_EQ(serveur_->Recues.at(3).Remplace, 41u);
}

// No notification: the option off (its default), the window shown, the
// same title again, or an empty one.
TEST_F(Notifications, RienQuandLOptionEstEteinteLaFenetreMontreeOuLeTitreInchange) {
  struct Cas {
    const char* nom;
    bool option;
    bool visible;
  };
  // Each row lets one condition alone forbid the notification: first the option, then the visible
  // window.
  const Cas cas[] = {{"option éteinte", false, false}, {"fenêtre montrée", true, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Both settings are made again for each row, because SansNotification leaves the option on and
    // the window hidden.
    preferences_->setNotifications(c.option);
    notifications_->DefinirFenetreVisible(c.visible);
    SansNotification(QString::fromUtf8(c.nom));
  }
  // The option is off until the listener turns it on.
  TPreferences neuves(dossier_.filePath(QStringLiteral("neuves.ini")));
  EXPECT_FALSE(neuves.Notifications());

  preferences_->setNotifications(true);
  notifications_->DefinirFenetreVisible(false);
  const qsizetype avant = serveur_->Recues.size();
  // This must equal the last title SansNotification sent, built from the table's last row; if that
  // row changes, this text must follow.
  notifications_->DefinirTitre(QStringLiteral("témoin fenêtre montrée"), QString());  // the same again
  notifications_->DefinirTitre(QString(), QString());                                 // nothing on air
  notifications_->DefinirTitre(QStringLiteral("fin"), QString());
  // Three titles but one arrival: the repeated and the empty one are dropped, and "fin" alone is
  // counted.
  AMP_ATTENDRE_EGAL(serveur_->Recues.size(), avant + 1, 5000);
  EXPECT_EQ(serveur_->Recues.last().Resume, QStringLiteral("fin"));
}

TEST_F(Notifications, SansServeurRienNeSeMontre) {
  serveur_.reset();
  preferences_->setNotifications(true);
  notifications_->DefinirFenetreVisible(false);
  notifications_->DefinirTitre(QStringLiteral("Titre"), QString());
  // The request counts as under way until the bus answers with an error. That ends it and leaves
  // the number at 0, so the next title is not held back.
  EXPECT_TRUE(notifications_->EnvoiEnCours());
  AMP_ATTENDRE_VRAI(!notifications_->EnvoiEnCours(), 5000);
  EXPECT_EQ(notifications_->Numero(), 0u);
  // The server comes back: the next title reaches it, as the first one.
  serveur_ = std::make_unique<TServeurNotifications>(bus_.Connexion(QStringLiteral("serveur2")));
  ASSERT_TRUE(serveur_->enregistre);
  notifications_->DefinirTitre(QStringLiteral("Suivant"), QString());
  AMP_ATTENDRE_EGAL(serveur_->Recues.size(), 1, 5000);
  EXPECT_EQ(serveur_->Recues.first().Resume, QStringLiteral("Suivant"));
  // A failed send leaves no number to replace, so this one goes out as new.
  EXPECT_EQ(serveur_->Recues.first().Remplace, 0u);
}

}  // namespace

#include "test_notifications.moc"
