#pragma once
#include <QObject>
#include <QString>

// The newsletter subscription: the document's "newsletter" value and whether
// the dedications page offers the subscription (NewsletterProposee).
// Main thread only.
class TNewsletter : public QObject {
  Q_OBJECT
 public:
  explicit TNewsletter(QObject* parent = nullptr);

  bool NewsletterProposee() const { return newsletterProposee_; }
  const QString& Valeur() const { return valeur_; }

 public Q_SLOTS:
  void AppliquerNewsletter(const QString& valeur);

 Q_SIGNALS:
  void PropositionChange(bool proposee);

 private:
  QString valeur_;
  bool newsletterProposee_ = false;
};
