#pragma once
#include <QString>
#include <QUrl>

// The about page's mail links: a new message to the maker or the designer,
// with the program's name and four-part version as its subject. Pure, any
// thread.

QString BulleMailAuteur();     // "Envoyer un mail à l'auteur"
QString BulleMailGraphiste();  // "Envoyer un mail au designer"

// The subject: "Ampliphonie le Player " and the version.
QString SujetMail(const QString& version);

// The "mailto:" link for an address, the subject in its query. Built
// component by component, so that the mail program shows the subject
// exactly, spaces included, and a "?", "&" or "#" in the address or the
// version cannot add a header of its own.
QUrl LienMail(const QString& adresse, const QString& version);
