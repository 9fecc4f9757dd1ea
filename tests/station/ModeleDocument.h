#pragma once
// What the receivers of a station directory document keep, modelled from
// their own rules (the dedication box's decision, the newsletter offer, the
// ticker's comparison, the window's seasons): the state that applying a
// document leaves. Comparing it after every line applied one by one and after
// the reduced document applied at once shows whether the reduction keeps the
// meaning of the document.
#include "Decodage.h"
#include "DocumentAnnuaire.h"
#include "FormulaireDedicace.h"
#include "FormulaireNewsletter.h"
#include "LectureAnnuaire.h"
#include "Outils.h"

#include <QStringList>

#include <tuple>

namespace station::test {

struct EtatRecepteurs {
  // Listener count and message (label NombreConnectes).
  int intervalle = 1000;
  QString etiquette = QStringLiteral("initiale");
  QString message;                // as shown ("&" doubled, padded when it scrolls)
  bool messageRedemarre = false;  // its scroll position went back to 0
  // Dedication box.
  bool champsActifs = false;
  bool masque = false;
  int mode = -2;
  QString pseudo = QStringLiteral("pseudo tapé");
  QString second = QStringLiteral("second tapé");
  // Newsletter.
  bool modePasse = false;
  int newsletter = -2;
  bool offre = false;
  // Season, podcasts.
  int saison = -1;
  QStringList podcasts = {QStringLiteral("avant")};
  bool datePodcasts = false;

  auto Cle() const {
    return std::tie(intervalle, etiquette, message, messageRedemarre, champsActifs, masque, mode, pseudo, second,
                    modePasse, newsletter, offre, saison, podcasts, datePodcasts);
  }
  bool operator==(const EtatRecepteurs& autre) const { return Cle() == autre.Cle(); }

  QString Decrire() const {
    return QStringLiteral(
               "int=%1 etiq=[%2] msg=[%3] redem=%4 champs=%5 masque=%6 mode=%7 pseudo=[%8] second=[%9] "
               "passe=%10 news=%11 offre=%12 saison=%13 podcasts=[%14] date=%15")
        .arg(intervalle)
        .arg(etiquette.left(40), message.left(40))
        .arg(messageRedemarre)
        .arg(champsActifs)
        .arg(masque)
        .arg(mode)
        .arg(pseudo, second)
        .arg(modePasse)
        .arg(newsletter)
        .arg(offre)
        .arg(saison)
        .arg(podcasts.join(u','))
        .arg(datePodcasts);
  }
};

// The receivers of one directory document room, modelled.
class ModeleRecepteurs {
 public:
  explicit ModeleRecepteurs(const EtatRecepteurs& depart) : e(depart) {
    using D = TDocumentAnnuaire;
    QObject::connect(&document_, &D::IntervalleCheckConnectesChange, [this](int ms) { e.intervalle = ms; });
    QObject::connect(&document_, &D::ConnectesReinitialises, [this] {
      e.message.clear();
      e.messageRedemarre = true;
      e.etiquette = QStringLiteral("nombre:");
    });
    QObject::connect(&document_, &D::NombreConnectesChange,
                     [this](const QString& t) { e.etiquette = QStringLiteral("nombre:") + t; });
    QObject::connect(&document_, &D::MessageRecu, [this](const QString& valeur) {
      const QString n = Remplacer(QStringLiteral("&"), QStringLiteral("&&"), valeur);
      if (n == Rogner(e.message)) return;
      e.message = n.size() > 30 ? QString(8, u' ') + n + QString(7, u' ') : n;
      e.messageRedemarre = true;
      e.etiquette = QStringLiteral("message:") + e.message;
    });
    QObject::connect(&document_, &D::ModeDedicaceChange, [this](int n) { Dedicace(n); });
    QObject::connect(&document_, &D::NewsletterChange, [this](const QString& valeur) {
      e.newsletter = LireEntier(Rogner(valeur), -1);
      e.offre = OffreNewsletter(valeur, e.modePasse);
    });
    QObject::connect(&document_, &D::SaisonChange, [this](int s) {
      if (s >= 0 && s <= 4) e.saison = s;
    });
    QObject::connect(&document_, &D::PodcastsChange, [this](const TPodcasts& liste, const QDateTime&) {
      e.podcasts.clear();
      for (const TPodcast& p : liste) e.podcasts << p.Cle;
      e.datePodcasts = true;
    });
  }

  void Appliquer(const TDocumentLu& lu) { document_.Appliquer(lu); }
  EtatRecepteurs e;

 private:
  TDocumentAnnuaire document_;

  void Dedicace(int n) {
    const TDecisionModeDedicace d = AppliquerModeDedicace(n, e.champsActifs, e.masque);
    const QString secondReglages =
        d.Mode == TModeDedicace::Passe ? QStringLiteral("passe réglé") : QStringLiteral("mail réglé");
    switch (d.Remplissage) {
      case TRemplissageDedicace::Aucun:
        break;
      case TRemplissageDedicace::Second:
        e.second = secondReglages;
        break;
      case TRemplissageDedicace::PseudoEtSecond:
        e.pseudo = QStringLiteral("pseudo réglé");
        e.second = secondReglages;
        break;
      case TRemplissageDedicace::Vider:
        e.pseudo.clear();
        e.second.clear();
        break;
    }
    e.mode = static_cast<int>(d.Mode);
    e.champsActifs = d.ChampsActifs;
    if (d.ChangerSecond) e.masque = d.Masque;
    e.modePasse = e.masque;
  }
};

// The state after each line of the text read and applied alone, in order.
inline EtatRecepteurs ApresChaqueLigne(const EtatRecepteurs& depart, const QString& texte, bool* limite = nullptr) {
  ModeleRecepteurs modele(depart);
  for (const QString& ligne : LignesTexte(texte)) {
    const TDocumentLu lu = LireDocument(ligne);
    if (limite && lu.LimiteAtteinte) *limite = true;
    modele.Appliquer(lu);
  }
  return modele.e;
}

// The state after the whole text read (reduced) and applied at once.
inline EtatRecepteurs ApresReduction(const EtatRecepteurs& depart, const QString& texte, bool* limite = nullptr,
                                     qsizetype* lignes = nullptr) {
  ModeleRecepteurs modele(depart);
  const TDocumentLu lu = LireDocument(texte);
  if (limite && lu.LimiteAtteinte) *limite = true;
  if (lignes) *lignes = lu.Lignes.size();
  modele.Appliquer(lu);
  return modele.e;
}

}  // namespace station::test
