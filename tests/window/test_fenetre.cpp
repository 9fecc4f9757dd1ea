#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ApplicationQt.h"
#include "AttenteEssai.h"

#include <memory>
#include <vector>

#include "ALHintBalloon.h"
#include "Annuaire.h"
#include "AstuceRoue.h"
#include "BarrePodcast.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "Outils.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Reglages.h"
#include "Ressources.h"
#include "StyleMenu.h"
#include "UniteSon.h"

namespace {

// No station server: every directory request fails at once.
const bool kSansStation = qputenv("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");

const QString G = kSectionGeneral;

// The controls of the four panel pages, in their order.
const std::vector<std::vector<const char*>> kPages = {
    {"Podcast_Liste", "Podcast_Barre", "Podcast_Titre", "ImagePodcastPlay", "Podcast_Position", "Podcast_Fin",
     "ImagePodcastInfo", "Podcast_ListeScrollBar", "ImagePodcastPause", "Podcast_Chargement", "ImageRetenter"},
    {"DediEdit1", "DediEdit2", "DediMemo", "NewsLetterEnvoyer", "DediEnvoyer", "DediInfo", "DediLabel1", "DediLabel2",
     "DediLabel3", "DediTitre"},
    {"Option12", "Option13", "Option15", "OptionNotifications", "LabelOption12", "LabelOption13", "LabelOption15",
     "LabelOptionNotifications"},
    {"AProposCree", "AProposMail", "AProposCopyright", "AProposDesigner", "AProposDesigner2", "AProposMailDesigner2",
     "AProposDesigner3", "AProposPropriete", "ImageSiteAuteur"}};

// Each test gets its own configuration folder (settings file and start-up
// entries), so a first start stays a first start.
class Fenetre : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ini_ = config_.path() + QStringLiteral("/Ampliphonie le Player.ini");
  }
  void TearDown() override {
    fenetre_.reset();
    qputenv("XDG_CONFIG_HOME", ancienneConfig_);
  }

  TFicheAmpliphonie& Creer(const QStringList& arguments = {}) {
    fenetre_.reset();
    preferences_ = std::make_unique<TPreferences>(ini_);
    fenetre_ =
        std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player 2.0"), *preferences_, arguments);
    return *fenetre_;
  }
  // The file as stored, once the preferences have written what they hold.
  TIniFile Ini() const {
    if (preferences_) preferences_->Enregistrer();
    return TIniFile(ini_);
  }
  QString Lire(const QString& cle) const { return Ini().ReadString(G, cle, QStringLiteral("<absent>")); }

  // A control, timer or room of the window, found by its name.
  template <class T = QWidget>
  T* C(const char* nom) const {
    auto* objet = fenetre_->findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(objet, nullptr) << nom;
    return objet;
  }
  TImageReactive* Image(const char* nom) const { return C<TImageReactive>(nom); }

  // Waits (bounded) until the gear has stopped turning and the page change is over.
  void AttendreRoue() {
    AMP_ATTENDRE_VRAI(!C<QTimer>("HorlogeRoue")->isActive() && !fenetre_->Panneau().ChangementPage(), 10000);
  }
  void AttendreChangement() { AMP_ATTENDRE_VRAI(!fenetre_->Panneau().ChangementPage(), 10000); }

  // A press on the gear, and the page change it starts run to its end.
  bool AppuyerRoue(Qt::MouseButton bouton, int x = 5) {
    const bool accepte = fenetre_->Panneau().AppuiRoue(bouton, x);
    AttendreChangement();
    return accepte;
  }

  QTemporaryDir config_;
  QByteArray ancienneConfig_;
  QString ini_;
  std::unique_ptr<TPreferences> preferences_;
  std::unique_ptr<TFicheAmpliphonie> fenetre_;
};

struct Place {
  const char* nom;
  int x, y, w, h;  // -1: not checked
  bool montre;
  bool actif = true;  // enabled, or Reactive for skin buttons
};

TEST_F(Fenetre, ConstructionPlaceChaqueControle) {
  TFicheAmpliphonie& f = Creer();
  EXPECT_EQ(f.size(), QSize(420, 190));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Ampliphonie le Player 2.0"));
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.font().pixelSize(), 13);
  EXPECT_TRUE(f.font().bold());

  const Place places[] = {
      {"ImageFond", 0, 0, 420, 328, true},
      {"ImageSaisonAutomne", 174, 0, 246, 64, false},
      {"ImageSaisonPrintemps", 158, 0, 262, 96, false},
      {"ImageSaisonEte", 96, 0, 324, 130, false},
      {"ImageSaisonHiver", 123, 0, 297, 65, false},
      {"ImageFermer", 384, 0, 35, 15, true},
      {"ImageReduire", 349, 0, 35, 15, true},
      {"ImageLogo", 3, 8, 215, 43, true},
      {"ImageLeSon", 3, 168, 249, 18, true},
      {"ImageBarreVolume", 270, 23, 104, 11, true},
      {"ImageVolumeMoins", 250, 23, 17, 11, true},
      {"ImageVolumePlus", 376, 18, 21, 21, true},
      {"ImageVolume", 312, 20, 18, 17, true},
      {"ImageChat", 270, 147, 33, 31, true},
      {"ImageContacts", 313, 147, 33, 31, true},
      {"ImageRetenter", 197, 260, 26, 26, false},
      {"ImageRoue", 355, 130, 56, 54, true},
      {"ImageOptions", 377, 298, 24, 25, true},
      {"ImageSiteAuteur", 315, 200, 39, 39, false},
      {"ImageStop", 293, 39, 29, 21, true, false},
      {"ImagePlay", 320, 39, 29, 21, true},
      {"ImagePause", 320, 39, 29, 21, false},
      {"ImagePodcastPlay", 15, 295, 29, 21, false},
      {"ImagePodcastPause", 15, 295, 29, 21, false},
      {"ImagePodcastInfo", 345, 295, 22, 22, false, false},  // no podcast chosen yet
      {"Spectre", 180, 70, 230, 49, true, false},
      {"Podcast_Liste", 8, 210, 387, 80, false},
      {"Podcast_ListeScrollBar", 395, 210, 16, 80, false},
      {"Podcast_Barre", 95, 298, 200, -1, false, false},  // no podcast open
      {"Podcast_Position", 40, -1, 60, -1, false},
      {"Podcast_Fin", 289, -1, 60, -1, false},
      {"Titre", 179, 67, -1, -1, true},
      {"Artiste", 179, 97, -1, -1, true},
      {"ErreurConnexion", 180, 67, 225, 50, false},
      {"NombreConnectes", 225, 127, 130, -1, true},
      {"NouvelleVersion", 11, 142, -1, -1, false},
      {"DediTitre", 8, 184, -1, -1, false, true},
      {"DediLabel1", 8, 224, -1, -1, false, false},
      {"DediLabel2", 8, 256, -1, -1, false, false},
      {"DediEdit1", -1, 220, -1, -1, false, false},
      {"DediEdit2", -1, 252, -1, -1, false, false},
      {"DediMemo", -1, 210, -1, 75, false, false},
      {"Option12", -1, 200, -1, -1, false},
      {"Option13", -1, 228, -1, -1, false},
      {"Option15", -1, 256, -1, -1, false},
      {"OptionNotifications", -1, 284, -1, -1, false},
      {"AProposCree", -1, 190, -1, -1, false},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.nom);
    auto* c = f.findChild<QWidget*>(QString::fromLatin1(p.nom), Qt::FindDirectChildrenOnly);
    ASSERT_NE(c, nullptr);
    if (p.x >= 0) {
      EXPECT_EQ(c->x(), p.x);
    }
    if (p.y >= 0) {
      EXPECT_EQ(c->y(), p.y);
    }
    if (p.w >= 0) {
      EXPECT_EQ(c->width(), p.w);
    }
    if (p.h >= 0) {
      EXPECT_EQ(c->height(), p.h);
    }
    EXPECT_EQ(!c->isHidden(), p.montre);
    // "Actualiser" is switched off while the directory request runs.
    if (c == Image("ImageRetenter")) continue;
    if (auto* b = qobject_cast<TImageReactive*>(c))
      EXPECT_EQ(b->Reactive(), p.actif);
    else
      EXPECT_EQ(c->isEnabled(), p.actif);
  }

  // The options: boxes in a column, each label 20 pixels right of the boxes, one higher.
  EXPECT_EQ(C<TCaseACocher>("Option13")->x(), C<TCaseACocher>("Option12")->x());
  EXPECT_EQ(C<TCaseACocher>("Option15")->x(), C<TCaseACocher>("Option12")->x());
  EXPECT_EQ(C<TCaseACocher>("OptionNotifications")->x(), C<TCaseACocher>("Option12")->x());
  EXPECT_EQ(C<QLabel>("LabelOption13")->x(), C<TCaseACocher>("Option12")->x() + 20);
  EXPECT_EQ(C<QLabel>("LabelOption15")->y(), C<TCaseACocher>("Option15")->y() - 1);
  EXPECT_EQ(C<QLabel>("LabelOptionNotifications")->y(), C<TCaseACocher>("OptionNotifications")->y() - 1);
  EXPECT_EQ(C<TCaseACocher>("Option12")->toolTip(), C<QLabel>("LabelOption12")->toolTip());
  EXPECT_EQ(C<TCaseACocher>("OptionNotifications")->toolTip(), C<QLabel>("LabelOptionNotifications")->toolTip());
  // The about page: centred labels, the designer's line centred as a whole.
  EXPECT_LE(std::abs(C<QLabel>("AProposMail")->x() * 2 + C<QLabel>("AProposMail")->width() - 420), 1);
  EXPECT_EQ(C<QLabel>("AProposMailDesigner2")->x(),
            C<QLabel>("AProposDesigner2")->x() + C<QLabel>("AProposDesigner2")->width());
  EXPECT_EQ(C<QLabel>("AProposDesigner3")->x(),
            C<QLabel>("AProposMailDesigner2")->x() + C<QLabel>("AProposMailDesigner2")->width());
  // The dedications page: the send buttons' hints, then the places.
  for (const auto& [nom, hint] : {std::pair{"DediEnvoyer", "Envoie ta dédicace !"},
                                  std::pair{"NewsLetterEnvoyer", "Inscris-toi à notre newsletter !"}}) {
    EXPECT_EQ(C<QWidget>(nom)->toolTip(), QString::fromUtf8(hint)) << nom;
    EXPECT_EQ(C<QWidget>(nom)->accessibleName(), QString::fromUtf8(hint)) << nom;
  }
  EXPECT_EQ(C<QLineEdit>("DediEdit1")->x(), C<QLabel>("DediLabel1")->x() + C<QLabel>("DediLabel1")->width() + 5);
  EXPECT_EQ(C<QPlainTextEdit>("DediMemo")->x() + C<QPlainTextEdit>("DediMemo")->width(), 410);
  EXPECT_EQ(C<QLineEdit>("DediEdit1")->maxLength(), 50);
  EXPECT_EQ(C<QLabel>("DediInfo")->y(), C<QLineEdit>("DediEdit2")->y() + C<QLineEdit>("DediEdit2")->height());

  // The panel keeps each page control's home Left; all start hidden.
  for (const auto& page : kPages)
    for (const char* nom : page) {
      QWidget* c = C(nom);
      EXPECT_EQ(f.Panneau().Domicile(c), c->x()) << nom;
      EXPECT_TRUE(c->isHidden()) << nom;
    }
  EXPECT_EQ(f.PageCourante(), 0);

  // Every skin button with a hint is named by it; the active ones show the clicking cursor.
  const QImage clic = Ressources::CurseurProgramme(Ressources::CurseurClic).pixmap().toImage();
  for (TImageReactive* b : f.findChildren<TImageReactive*>()) {
    SCOPED_TRACE(b->objectName().toStdString());
    if (!b->Hint().isEmpty()) {
      EXPECT_FALSE(b->accessibleName().isEmpty());
    }
    if (b->Reactive() && b != Image("ImageLogo")) {
      ASSERT_TRUE(b->Curseur().has_value());
      EXPECT_EQ(b->Curseur()->pixmap().toImage(), clic);
    }
  }
  EXPECT_EQ(Image("ImageFermer")->accessibleName(), QStringLiteral("Fermer"));
  EXPECT_EQ(Image("ImageVolume")->Hint(), QStringLiteral("50%"));

  // The check boxes take the colour of the skin beneath them.
  const QPoint centre = C<TCaseACocher>("Option13")->geometry().center();
  EXPECT_EQ(C<TCaseACocher>("Option13")->Color,
            C<QLabel>("ImageFond")
                ->pixmap()
                .toImage()
                .pixelColor(C<TCaseACocher>("Option13")->x() + C<TCaseACocher>("Option13")->width() / 2,
                            C<TCaseACocher>("Option13")->y() + C<TCaseACocher>("Option13")->height() / 2));
  (void)centre;
  EXPECT_EQ(C<TCaseACocher>("Option13")->CheckColor, QColor(150, 0, 0));
}

TEST_F(Fenetre, HorlogesCreeesArreteesSaufLesTroisDeLaFin) {
  TFicheAmpliphonie& f = Creer();
  // Each timer is its room's (playback's, its part's): the window keeps only
  // the drag's and the gear's.
  const std::tuple<const char*, const char*, int, bool> horloges[] = {
      {"HorlogeMiseAJour", "MiseAJour", 10000, false},
      {"HorlogeErreurConnexion", "EtiquetteErreur", 1000, false},
      {"HorlogeCheckConnectes", "Connectes", 1000, true},
      {"HorlogeAfficheTitreArtiste", "TitreArtiste", 500, true},
      {"HorlogeSpectrum", "SurveillanceSilence", 80, true},
      {"HorlogeDemarrageAutomatique", "DecompteDemarrage", 1000, false},
      {"HorlogeRelanceConnexion", "Lecture", 30000, false},
      {"HorlogeDeplacement", "FicheAmpliphonie", 1000, false},
      {"HorlogeRoue", "FicheAmpliphonie", 30, false},
      {"HorlogeMessageDefilant", "Connectes", 150, false},
      {"HorlogeTitreArtisteDefilant", "TitreArtiste", 150, false},
      {"HorlogeTextePodcast", "LecteurPodcasts", 150, false},
      {"HorlogePodcast", "LecteurPodcasts", 200, false}};
  for (auto [nom, piece, intervalle, actif] : horloges) {
    auto* h = f.findChild<QTimer*>(QString::fromLatin1(nom));
    ASSERT_NE(h, nullptr) << nom;
    EXPECT_EQ(h->parent()->objectName(), QString::fromLatin1(piece)) << nom;
    EXPECT_EQ(h->interval(), intervalle) << nom;
    EXPECT_EQ(h->isActive(), actif) << nom;
    EXPECT_EQ(h->timerType(), Qt::PreciseTimer) << nom;
  }
  for (const char* partie : {"EtiquetteErreur", "SurveillanceSilence", "DecompteDemarrage"}) {
    auto* objet = f.findChild<QObject*>(QString::fromLatin1(partie));
    ASSERT_NE(objet, nullptr) << partie;
    ASSERT_NE(objet->parent(), nullptr) << partie;
    EXPECT_EQ(objet->parent()->objectName(), QStringLiteral("Lecture")) << partie;
  }
  // The directory timer is the station link's: its request may have failed already.
  auto* annuaire = f.findChild<TAnnuaire*>();
  ASSERT_NE(annuaire, nullptr);
  EXPECT_EQ(annuaire->HorlogeListeIP().objectName(), QStringLiteral("HorlogeListeIP"));
}

TEST_F(Fenetre, UnDemarrageNormalMontreLaFenetreSansIconeDeNotification) {
  TFicheAmpliphonie& f = Creer();
  f.AfficherAuLancement();
  auto* icone = C<TPiconeBarreTache>("PIcone");
  EXPECT_TRUE(icone->Chargee());
  EXPECT_FALSE(icone->PetiteIconeVisible());
  EXPECT_FALSE(icone->IconeAjoutee());
  EXPECT_TRUE(icone->GrandeIconeVisible());
  EXPECT_FALSE(icone->ApplicationCachee());
  EXPECT_EQ(icone->OrdreImageListAffiche(), QStringLiteral("0,1"));
  EXPECT_EQ(icone->IntervalAnimation(), 800);
  EXPECT_FALSE(icone->Animation());
  EXPECT_EQ(icone->MenuPop(), C<QMenu>("PopupMenu1"));
  EXPECT_TRUE(icone->Hint().startsWith(QStringLiteral("Ampliphonie le Player")));
  EXPECT_TRUE(f.isVisible());
  // The tray menu's close item closes the window, the icons first.
  icone->setPetiteIconeVisible(true);
  C<QAction>("MenuQuitter")->trigger();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(icone->PetiteIconeVisible());
  EXPECT_FALSE(icone->GrandeIconeVisible());
}

TEST_F(Fenetre, LeMenuDeLIconeALesCouleursDeLaPeau) {
  Creer();
  auto* menu = C<QMenu>("PopupMenu1");
  auto* ouvrir = C<QAction>("MenuOuvrir");
  auto* stop = C<QAction>("MenuStop");
  // Stopped at start: "Arrêter", greyed, with the greyed stop picture.
  EXPECT_EQ(stop->text(), QStringLiteral("Arrêter"));
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(stop->icon().pixmap(16).toImage(),
            QIcon(QString::fromLatin1(Ressources::ImageList4[5])).pixmap(16).toImage());

  menu->ensurePolished();
  menu->adjustSize();
  menu->setActiveAction(ouvrir);
  const QImage image = menu->grab().toImage();
  const QRect rOuvrir = menu->actionGeometry(ouvrir);
  QRect rSeparateur;
  for (QAction* a : menu->actions())
    if (a->isSeparator()) {
      rSeparateur = menu->actionGeometry(a);
      break;
    }
  ASSERT_TRUE(rSeparateur.isValid());
  const int y = rSeparateur.center().y();
  const qreal echelle = image.devicePixelRatio();
  auto pixel = [&](int px, int py) { return image.pixelColor(qRound(px * echelle), qRound(py * echelle)); };
  EXPECT_EQ(pixel(1, y), QColor(71, 71, 70));                             // the icon column
  EXPECT_EQ(pixel(rSeparateur.right() - 4, y), QColor(240, 251, 255));    // the separator
  EXPECT_EQ(pixel(rSeparateur.right() - 4, y - 2), QColor(255, 11, 40));  // the menu beside it
  // The selected item: a black border around a gradient.
  EXPECT_EQ(pixel(rOuvrir.left() + 40, rOuvrir.top()), QColor(Qt::black));
  EXPECT_EQ(pixel(rOuvrir.left(), rOuvrir.top() + 5), QColor(Qt::black));
  EXPECT_NE(pixel(rOuvrir.right() - 3, rOuvrir.top() + 1), pixel(rOuvrir.right() - 3, rOuvrir.bottom() - 2));
}

// The title's menu: its one item with its own picture of the tray menu's
// list, drawn in the menu's icon column.
TEST_F(Fenetre, LeMenuDeCopieMontreSonImage) {
  Creer();
  auto* menu = C<QMenu>("MenuCopier");
  auto* copier = C<QAction>("Copier");
  EXPECT_EQ(copier->text(), QStringLiteral("Copier les informations"));
  const QImage propre = QImage(QString::fromLatin1(Ressources::ImageList4[6])).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(propre.size(), QSize(16, 16));
  EXPECT_EQ(copier->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32), propre);
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(QImage(QString::fromLatin1(Ressources::ImageList4[i])).convertToFormat(QImage::Format_ARGB32), propre)
        << i;

  menu->ensurePolished();
  menu->adjustSize();
  const QImage image = menu->grab().toImage();
  const qreal echelle = image.devicePixelRatio();
  const QRect r = menu->actionGeometry(copier);
  // Where the style puts a 16-pixel picture: the column's plain colour is
  // covered by the picture's opaque pixels, and by nothing else.
  const QPoint coin(r.left() + (TStyleMenu::LargeurIcone - 16) / 2, r.top() + (r.height() - 16) / 2);
  int couverts = 0;
  int opaques = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QColor ici = image.pixelColor(qRound((coin.x() + x) * echelle), qRound((coin.y() + y) * echelle));
      if (qAlpha(propre.pixel(x, y)) == 255) ++opaques;
      if (qAlpha(propre.pixel(x, y)) == 255 && ici != TStyleMenu::CouleurIcones) ++couverts;
      if (qAlpha(propre.pixel(x, y)) == 0) {
        EXPECT_EQ(ici, TStyleMenu::CouleurIcones) << x << "," << y;
      }
    }
  EXPECT_GT(opaques, 60);
  EXPECT_EQ(couverts, opaques);
}

TEST_F(Fenetre, PremierDemarrageSansReglages) {
  ASSERT_FALSE(QFileInfo::exists(ini_));
  TFicheAmpliphonie& f = Creer();
  EXPECT_EQ(f.Volume(), 50);
  EXPECT_EQ(Image("ImageVolume")->x(), 312);
  EXPECT_TRUE(C<TCaseACocher>("Option13")->isChecked());
  EXPECT_FALSE(C<TCaseACocher>("Option15")->isChecked());
  EXPECT_EQ(f.PageCourante(), 0);
  for (QLabel* o : {C<QLabel>("ImageSaisonHiver"), C<QLabel>("ImageSaisonPrintemps"), C<QLabel>("ImageSaisonEte"),
                    C<QLabel>("ImageSaisonAutomne")})
    EXPECT_TRUE(o->isHidden());
  EXPECT_EQ(f.Etat().Lancements, 0);
  EXPECT_EQ(Lire("Lancements"), "1");
  EXPECT_EQ(Lire("Volume"), "50");
  EXPECT_EQ(f.Etat().DureeTampon, 5000);
  // The start-up entry was created, starts this program with "/P".
  const QString entree = DossierSpecial(kCSIDL_STARTUP) + QStringLiteral("Ampliphonie le Player.desktop");
  ASSERT_TRUE(QFileInfo::exists(entree));
  EXPECT_EQ(LireRaccourci(entree, 1), CheminProgramme());
  EXPECT_EQ(LireRaccourci(entree, 2), QStringLiteral("/P"));
  EXPECT_TRUE(C<TCaseACocher>("Option12")->isChecked());
  EXPECT_NE(f.InfoBulleRoue(), nullptr);
  EXPECT_FALSE(f.Etat().LanceParDemarrage);
  // Nothing of the options is written at construction.
  EXPECT_EQ(Lire("Options"), "<absent>");
  EXPECT_EQ(Lire("Connexion automatique"), "<absent>");
}

TEST_F(Fenetre, DemarrageSuivantNeRecreePasLEntreeDeDemarrage) {
  Ini().WriteInteger(G, QStringLiteral("Lancements"), 3);
  Creer();
  EXPECT_FALSE(C<TCaseACocher>("Option12")->isChecked());
  EXPECT_FALSE(QFileInfo::exists(DossierSpecial(kCSIDL_STARTUP) + QStringLiteral("Ampliphonie le Player.desktop")));
  EXPECT_EQ(Lire("Lancements"), "4");
  fenetre_.reset();
  // An entry that passes other arguments does not count.
  CreerRaccourci(CheminProgramme(), DossierSpecial(kCSIDL_STARTUP) + QStringLiteral("Ampliphonie le Player"),
                 QStringLiteral("x"), QStringLiteral("/Q"));
  Creer();
  EXPECT_FALSE(C<TCaseACocher>("Option12")->isChecked());
}

TEST_F(Fenetre, TailleDuTamponLue) {
  const std::pair<const char*, int> cas[] = {{"6000", 5000}, {"-1", 5000}, {"0", 0}, {"3000", 3000}, {"abc", 5000}};
  for (auto [valeur, attendu] : cas) {
    Ini().WriteString(G, QStringLiteral("Buffer"), QString::fromLatin1(valeur));
    TFicheAmpliphonie& f = Creer();
    EXPECT_EQ(f.Etat().DureeTampon, attendu) << valeur;
    EXPECT_EQ(f.findChild<TUniteSon*>()->DureeTampon(), attendu) << valeur;
    fenetre_.reset();
  }
}

TEST_F(Fenetre, ReglagesLus) {
  Ini().WriteInteger(G, QStringLiteral("Volume"), 130);
  Ini().WriteBool(G, QStringLiteral("Connexion automatique"), false);
  Ini().WriteBool(G, QStringLiteral("En direct"), true);
  Ini().WriteBool(G, QStringLiteral("Balloon2"), true);
  TFicheAmpliphonie& f = Creer();
  EXPECT_EQ(f.Volume(), 100);
  EXPECT_EQ(Lire("Volume"), "100");
  EXPECT_FALSE(C<TCaseACocher>("Option13")->isChecked());
  EXPECT_TRUE(C<TCaseACocher>("Option15")->isChecked());
  EXPECT_FALSE(f.findChild<TUniteSon*>()->TamponNormal());
  EXPECT_TRUE(f.Etat().AstuceRoueVue);
  EXPECT_EQ(f.InfoBulleRoue(), nullptr);
}

TEST_F(Fenetre, SaisonLigneDeCommandeEtReglage) {
  {
    Creer({"/3"});
    EXPECT_FALSE(C<QLabel>("ImageSaisonEte")->isHidden());
    EXPECT_TRUE(C<QLabel>("ImageSaisonHiver")->isHidden());
    EXPECT_EQ(Lire("Saison"), "<absent>");
  }
  Ini().WriteInteger(G, QStringLiteral("Saison"), 0);
  {
    Creer({"/3"});
    for (QLabel* o : {C<QLabel>("ImageSaisonHiver"), C<QLabel>("ImageSaisonPrintemps"), C<QLabel>("ImageSaisonEte"),
                      C<QLabel>("ImageSaisonAutomne")})
      EXPECT_TRUE(o->isHidden());
  }
  Ini().WriteInteger(G, QStringLiteral("Saison"), 7);
  {
    Creer({"/3"});
    EXPECT_FALSE(C<QLabel>("ImageSaisonEte")->isHidden());
    EXPECT_EQ(Lire("Saison"), "7");
  }
  Ini().WriteInteger(G, QStringLiteral("Saison"), 1);
  {
    Creer({"/3"});
    EXPECT_FALSE(C<QLabel>("ImageSaisonHiver")->isHidden());
    EXPECT_TRUE(C<QLabel>("ImageSaisonEte")->isHidden());
  }
}

TEST_F(Fenetre, ChangerSaison) {
  TFicheAmpliphonie& f = Creer();
  f.ChangerSaison(2);
  EXPECT_FALSE(C<QLabel>("ImageSaisonPrintemps")->isHidden());
  EXPECT_EQ(Lire("Saison"), "2");
  f.ChangerSaison(4);
  EXPECT_FALSE(C<QLabel>("ImageSaisonAutomne")->isHidden());
  EXPECT_TRUE(C<QLabel>("ImageSaisonPrintemps")->isHidden());
  // Out of range (negative included): nothing changes, nothing written.
  f.ChangerSaison(-1);
  f.ChangerSaison(5);
  EXPECT_FALSE(C<QLabel>("ImageSaisonAutomne")->isHidden());
  EXPECT_EQ(Lire("Saison"), "4");
  f.ChangerSaison(0);
  for (QLabel* o : {C<QLabel>("ImageSaisonHiver"), C<QLabel>("ImageSaisonPrintemps"), C<QLabel>("ImageSaisonEte"),
                    C<QLabel>("ImageSaisonAutomne")})
    EXPECT_TRUE(o->isHidden());
  EXPECT_EQ(Lire("Saison"), "0");
}

TEST_F(Fenetre, LancementDepuisLEntreeDeDemarrage) {
  {
    TFicheAmpliphonie& f = Creer({"/p"});
    EXPECT_TRUE(f.Etat().LanceParDemarrage);
    EXPECT_TRUE(f.Etat().EcouteAutoDemarrage);
    f.AfficherAuLancement();
    // Hidden in the notification area; minimised where the desktop has none.
    EXPECT_TRUE(!f.isVisible() || f.isMinimized());
    EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee() || f.isMinimized());
  }
  {
    TFicheAmpliphonie& f = Creer({"/P", "x"});
    EXPECT_FALSE(f.Etat().LanceParDemarrage);
    f.AfficherAuLancement();
    EXPECT_TRUE(f.isVisible());
    // Shown at a normal start with the option on: listening waits for the first idle moment.
    EXPECT_EQ(C<TLecture>("Lecture")->EtatEcouteLancement(), 1);
  }
  Ini().WriteBool(G, QStringLiteral("Connexion automatique"), false);
  EXPECT_FALSE(Creer({"/P"}).Etat().EcouteAutoDemarrage);
}

// A second start while the countdown runs in the notification area: the
// countdown stops, the directory is asked, and the window opens from there.
TEST_F(Fenetre, LeReveilDansLaZoneDeNotificationAnnuleLeCompteEtOuvre) {
  TFicheAmpliphonie& f = Creer({"/P"});
  f.AfficherAuLancement();
  auto* compte = f.findChild<QTimer*>(QStringLiteral("HorlogeDemarrageAutomatique"));
  ASSERT_NE(compte, nullptr);
  ASSERT_TRUE(compte->isActive());
  auto* icone = C<TPiconeBarreTache>("PIcone");
  EXPECT_TRUE(icone->Animation());
  ASSERT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  ASSERT_FALSE(f.findChild<TAnnuaire*>()->DemandeLancee());  // asked at the countdown's end only
  f.ReveilDemande();
  EXPECT_FALSE(compte->isActive());
  EXPECT_FALSE(icone->Hint().contains(QStringLiteral("Connexion automatique")));
  EXPECT_FALSE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(icone->Animation());
  EXPECT_TRUE(f.findChild<TAnnuaire*>()->DemandeLancee());
}

// The playback room's announcements on screen: a stop hides the spectrum;
// a chosen podcast's play picture takes its page mark and shows with its page.
TEST_F(Fenetre, LaFenetreDessineCeQueLaLectureAnnonce) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  auto* lecture = C<TLecture>("Lecture");
  ASSERT_FALSE(C<QWidget>("Spectre")->isHidden());
  lecture->Stop();  // nothing open: the stop ends at once
  EXPECT_EQ(lecture->Mode(), TModeLecture::Arrete);
  EXPECT_TRUE(C<QWidget>("Spectre")->isHidden());
  EXPECT_FALSE(Image("ImageStop")->Reactive());
  EXPECT_FALSE(C<QAction>("MenuStop")->isEnabled());
  EXPECT_EQ(C<QAction>("MenuPlayPause")->text(), QStringLiteral("Ecouter en direct"));

  auto* podcastPlay = Image("ImagePodcastPlay");
  EXPECT_EQ(f.Panneau().MarquePage(podcastPlay), 1);
  lecture->DefinirPodcastChoisi(true);
  EXPECT_EQ(f.Panneau().MarquePage(podcastPlay), 0);
  EXPECT_TRUE(podcastPlay->isHidden());  // its page is not shown
  QTest::keyClick(&f, Qt::Key_O, Qt::AltModifier);
  lecture->Pause();  // a change announced while the page slides in leaves the picture to the slide
  AttendreRoue();
  ASSERT_EQ(f.PageCourante(), 1);
  EXPECT_FALSE(podcastPlay->isHidden());
  EXPECT_TRUE(Image("ImagePodcastPause")->isHidden());
}

TEST_F(Fenetre, VolumeAuxBornes) {
  TFicheAmpliphonie& f = Creer();
  const std::tuple<int, int, int> cas[] = {{0, 0, 266}, {50, 50, 312}, {100, 100, 359}, {150, 100, 359}, {-5, 0, 266}};
  for (auto [demande, volume, left] : cas) {
    f.ChangerVolume(demande, false);
    EXPECT_EQ(f.Volume(), volume) << demande;
    EXPECT_EQ(Image("ImageVolume")->x(), left) << demande;
    EXPECT_EQ(Image("ImageVolume")->Hint(), QString::number(volume) + u'%');
    EXPECT_EQ(Lire("Volume"), QString::number(volume));
  }
  EXPECT_EQ(f.VolumeDepuisPosition(f.Etat().VolumeMin), 0);
  EXPECT_EQ(f.VolumeDepuisPosition(f.Etat().VolumeMax), 100);
  // The same volume again without force writes nothing.
  Ini().WriteInteger(G, QStringLiteral("Volume"), 7);
  preferences_->Recharger();  // the edit seen, as the room's watch of the file does
  f.ChangerVolume(0, false);
  EXPECT_EQ(Lire("Volume"), "7");
  f.ChangerVolume(0, true);
  EXPECT_EQ(Lire("Volume"), "0");
}

TEST_F(Fenetre, ContourEtPlacementALAffichage) {
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  Ini().WriteInteger(G, QStringLiteral("Left"), 100000);
  Ini().WriteInteger(G, QStringLiteral("Top"), -100000);
  TFicheAmpliphonie& f = Creer();
  f.show();
  EXPECT_EQ(f.x(), zone.right() - f.width() + 1);
  EXPECT_EQ(f.y(), zone.top());
  EXPECT_FALSE(f.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(f.mask().contains(QPoint(419, 0)));
  EXPECT_FALSE(f.mask().contains(QPoint(419, 189)));
}

TEST_F(Fenetre, ListeDeSecoursChargee) {
  const QString S = kSectionSecours;
  Ini().WriteInteger(S, QStringLiteral("Secours"), 2);
  Ini().WriteString(S, QStringLiteral("1"), QStringLiteral("  10.1.2.3:8000/flux  "));
  Ini().WriteString(S, QStringLiteral("2"), QStringLiteral("http://10.1.2.3:8000/autre"));
  Ini().WriteString(S, QStringLiteral("3"), QString());
  Ini().WriteString(S, QStringLiteral("abc"), QStringLiteral("http://10.9.9.9/x"));
  TFicheAmpliphonie& f = Creer();
  EXPECT_EQ(f.findChild<TAnnuaire*>()->ListeAdressesSecours(),
            QStringList{QStringLiteral("http://10.1.2.3:8000/flux")});
}

TEST_F(Fenetre, RoueOuvreLesPagesEtLesFaitDefiler) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_TRUE(AppuyerRoue(Qt::LeftButton));
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_EQ(f.height(), TPanneau::HauteurOuverte);
  EXPECT_EQ(Lire("Options"), "1");
  // A control whose page mark is 1 stays hidden when its page comes in.
  EXPECT_TRUE(C<TListePodcasts>("Podcast_Liste")->isHidden());
  EXPECT_TRUE(C<TBarrePodcast>("Podcast_Barre")->isHidden());
  EXPECT_FALSE(Image("ImageRetenter")->isHidden());
  EXPECT_EQ(Image("ImageRetenter")->x(), f.Panneau().Domicile(Image("ImageRetenter")));
  EXPECT_TRUE(C<QLabel>("DediTitre")->isHidden());
  // Page 1 keeps the gear tip.
  EXPECT_NE(f.InfoBulleRoue(), nullptr);
  AttendreRoue();
  EXPECT_EQ(f.Panneau().EtatRoue().position, 1);

  C<QPlainTextEdit>("DediMemo")->setPlainText(QStringLiteral("ancienne dédicace"));
  ASSERT_TRUE(AppuyerRoue(Qt::LeftButton));
  EXPECT_EQ(f.PageCourante(), 2);
  EXPECT_TRUE(Image("ImageRetenter")->isHidden());
  EXPECT_EQ(Image("ImageRetenter")->x(), f.Panneau().Domicile(Image("ImageRetenter")) - 420);
  EXPECT_FALSE(C<QLabel>("DediTitre")->isHidden());
  EXPECT_EQ(C<QLabel>("DediTitre")->x(), 8);
  EXPECT_TRUE(C<QPlainTextEdit>("DediMemo")->toPlainText().isEmpty());
  EXPECT_TRUE(C<QPushButton>("NewsLetterEnvoyer")->isHidden());
  // Opening page 2 retires the tip for good.
  EXPECT_EQ(f.InfoBulleRoue(), nullptr);
  EXPECT_TRUE(f.Etat().AstuceRoueVue);
  EXPECT_EQ(Lire("Balloon2"), "1");
  AttendreRoue();

  // Leaving the dedications page empties its information line.
  C<QLabel>("DediInfo")->setText(QStringLiteral("Dédicace envoyée"));
  ASSERT_TRUE(AppuyerRoue(Qt::RightButton));
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_TRUE(C<QLabel>("DediInfo")->text().isEmpty());
  EXPECT_TRUE(C<QLabel>("DediTitre")->isHidden());
  AttendreRoue();
  EXPECT_EQ(f.Panneau().EtatRoue().position, 1);

  ASSERT_TRUE(AppuyerRoue(Qt::MiddleButton));
  EXPECT_EQ(f.PageCourante(), 0);
  EXPECT_EQ(f.height(), TPanneau::HauteurFermee);
  for (int page = 1; page <= 4; ++page)
    for (const char* nom : kPages[page - 1]) EXPECT_TRUE(C(nom)->isHidden()) << nom;
  EXPECT_EQ(Lire("Options"), "0");
  AttendreRoue();
  EXPECT_EQ(f.Panneau().EtatRoue().position, 0);
}

TEST_F(Fenetre, DeuxiemeAppuiPendantLeChangementIgnore) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  // The change runs on its timer: the press returns at once, the change goes on.
  ASSERT_TRUE(f.Panneau().AppuiRoue(Qt::LeftButton, 5));
  EXPECT_TRUE(f.Panneau().ChangementPage());
  EXPECT_FALSE(f.Panneau().AppuiRoue(Qt::LeftButton, 5));
  EXPECT_FALSE(f.Panneau().AppuiRoue(Qt::RightButton, 5));
  // The window grows step by step while the event loop runs.
  AMP_ATTENDRE_VRAI(f.height() > TPanneau::HauteurFermee, 5000);
  AttendreChangement();
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_EQ(f.height(), TPanneau::HauteurOuverte);
  // While the gear still turns a press is refused too.
  if (C<QTimer>("HorlogeRoue")->isActive()) {
    EXPECT_FALSE(f.Panneau().AppuiRoue(Qt::LeftButton, 5));
  }
  AttendreRoue();
  EXPECT_TRUE(AppuyerRoue(Qt::LeftButton));
  EXPECT_EQ(f.PageCourante(), 2);
  AttendreRoue();
}

TEST_F(Fenetre, OuvrirPresDuBasDeLEcranSouleveLaFenetre) {
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  Ini().WriteInteger(G, QStringLiteral("Left"), 10);
  Ini().WriteInteger(G, QStringLiteral("Top"), zone.bottom());
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_EQ(f.y(), zone.bottom() - 190 + 1);
  const QPoint souris = QCursor::pos();
  // From the keyboard (x = -1): the cursor stays where it is.
  ASSERT_TRUE(AppuyerRoue(Qt::LeftButton, -1));
  EXPECT_EQ(f.height(), 328);
  EXPECT_EQ(f.y(), zone.bottom() - 328 + 1);
  EXPECT_EQ(Lire("Top"), QString::number(zone.bottom() - 328 + 1));
  EXPECT_EQ(QCursor::pos(), souris);
  AttendreRoue();
}

TEST_F(Fenetre, OuvrirALaSourisSouleveAussiLeCurseur) {
  const QRect zone = TFicheAmpliphonie::ZoneEcran();
  Ini().WriteInteger(G, QStringLiteral("Left"), 10);
  Ini().WriteInteger(G, QStringLiteral("Top"), zone.bottom());
  TFicheAmpliphonie& f = Creer();
  f.show();
  QCursor::setPos(200, zone.bottom() - 20);
  if (QCursor::pos() != QPoint(200, zone.bottom() - 20)) GTEST_SKIP() << "this platform does not move the cursor";
  const int ecart = QCursor::pos().y() - f.y();
  ASSERT_TRUE(AppuyerRoue(Qt::LeftButton, 5));
  EXPECT_EQ(f.y(), zone.bottom() - 328 + 1);
  EXPECT_EQ(QCursor::pos(), QPoint(200, f.y() + ecart));
  AttendreRoue();
}

TEST_F(Fenetre, PanneauOuvertAuDernierArretRouvreLaPage1) {
  Ini().WriteBool(G, QStringLiteral("Options"), true);
  TFicheAmpliphonie& f = Creer();
  EXPECT_EQ(f.PageCourante(), 1);
  EXPECT_EQ(f.height(), 328);
  EXPECT_FALSE(Image("ImageRetenter")->isHidden());
  // Construction rewrote none of the options.
  EXPECT_EQ(Lire("Connexion automatique"), "<absent>");
}

TEST_F(Fenetre, MoletteEtBoutonsSurLaRoue) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  TImageReactive* roue = Image("ImageRoue");
  const qint64 imageAuRepos = roue->ImageNormale().cacheKey();
  auto tourner = [&](int distance) {
    QWheelEvent molette(QPointF(10, 10), roue->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, distance),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(roue, &molette);
    AttendreRoue();
  };
  // Forward (positive distance): the left button's rule, the next page.
  tourner(120);
  EXPECT_EQ(f.PageCourante(), 1);
  tourner(120);
  EXPECT_EQ(f.PageCourante(), 2);
  // Backward: the right button's rule, the previous page.
  tourner(-120);
  EXPECT_EQ(f.PageCourante(), 1);
  tourner(-120);
  EXPECT_EQ(f.PageCourante(), 4);
  // A real press of the middle button on the gear closes the panel.
  QTest::mousePress(roue, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseRelease(roue, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
  AttendreRoue();
  EXPECT_EQ(f.PageCourante(), 0);
  EXPECT_EQ(f.Panneau().EtatRoue().position, 0);
  // Back at rest, the gear shows the very pictures it was built with: each
  // angle's pair is drawn once and kept.
  EXPECT_EQ(roue->ImageNormale().cacheKey(), imageAuRepos);
  EXPECT_EQ(f.Panneau().ImagesRoue(0).first.cacheKey(), imageAuRepos);
}

TEST_F(Fenetre, AstuceDeLaRoueAuSurvol) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  TAstuceRoue* astuce = f.InfoBulleRoue();
  ASSERT_NE(astuce, nullptr);
  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(Image("ImageRoue"), &entree);
  AMP_ATTENDRE_VRAI(astuce->BulleVisible(), 5000);
  // The program's balloon, without icon nor title, its arrow on the gear's top centre.
  TALHintBalloon* bulle = astuce->Bulle();
  ASSERT_NE(bulle, nullptr);
  auto* texte = bulle->findChild<QLabel*>(QStringLiteral("Texte"));
  ASSERT_NE(texte, nullptr);
  EXPECT_EQ(texte->text(), QStringLiteral("Clique plusieurs fois sur l'engrenage pour faire défiler le menu"));
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Titre")), nullptr);
  EXPECT_EQ(bulle->findChild<QLabel*>(QStringLiteral("Icone")), nullptr);
  EXPECT_EQ(bulle->geometry().topLeft() + bulle->Placement().PointeFleche,
            Image("ImageRoue")->mapToGlobal(QPoint(Image("ImageRoue")->width() / 2, 0)));
  QPointer<TALHintBalloon> suivie = bulle;
  QEvent sortie(QEvent::Leave);
  QApplication::sendEvent(Image("ImageRoue"), &sortie);
  EXPECT_FALSE(astuce->BulleVisible());
  AMP_ATTENDRE_VRAI(suivie.isNull(), 5000);
}

}  // namespace

namespace {

TEST_F(Fenetre, LeClavierPasseParLesPiecesDeLaFenetre) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  ASSERT_EQ(f.Volume(), 50);
  // Alt + arrows: the volume buttons; the modifiers must match exactly.
  QTest::keyClick(&f, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(f.Volume(), 55);
  QTest::keyClick(&f, Qt::Key_Left, Qt::AltModifier);
  QTest::keyClick(&f, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(f.Volume(), 45);
  QTest::keyClick(&f, Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(f.Volume(), 45);
  // Alt + O turns the gear from the keyboard, Alt + C closes the panel.
  QTest::keyClick(&f, Qt::Key_O, Qt::AltModifier);
  AttendreRoue();
  EXPECT_EQ(f.PageCourante(), 1);
  QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
  AttendreRoue();
  EXPECT_EQ(f.PageCourante(), 0);
  // Stopped: Ctrl + S asks nothing of playback.
  QSignalSpy arrets(C<TLecture>("Lecture"), &TLecture::ArretDemande);
  QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(arrets.size(), 0);
  // Escape minimises; where no notification area exists the window stays in the taskbar.
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(C<TBureau>("Bureau")->ApplicationCachee());
  EXPECT_TRUE(!f.isVisible() || f.isMinimized());
}

TEST_F(Fenetre, UneToucheHorsDeLaTableArriveAuControle) {
  TFicheAmpliphonie& f = Creer();
  f.show();
  auto* memo = C<QPlainTextEdit>("DediMemo");
  memo->setEnabled(true);
  memo->show();
  QTest::keyClicks(memo, QStringLiteral("Salut"));
  QTest::keyClick(memo, Qt::Key_Left, Qt::AltModifier);  // taken by the window: the volume
  QTest::keyClick(memo, Qt::Key_Left);                   // the control's own: the text cursor
  QTest::keyClicks(memo, QStringLiteral("!"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Salu!t"));
  EXPECT_EQ(f.Volume(), 45);
}

}  // namespace
