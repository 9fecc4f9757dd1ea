// Shortcuts as desktop entries (and Internet shortcuts as INI files).
#include "Outils.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>

namespace {

// Characters that oblige an Exec argument to be quoted.
bool DoitEtreCite(const QString& arg) {
  // An empty argument needs quotes: bare, it would vanish between the spaces that separate the
  // parts of the Exec line.
  if (arg.isEmpty()) return true;
  for (const QChar c : arg)
    if (QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c)) return true;
  return false;
}

// Returns the argument unchanged when nothing in it needs quotes, otherwise wraps it and puts a
// backslash before the four characters that stay special inside them. So a$b becomes "a\$b", and
// EchapperValeur later doubles that backslash in the file.
QString CiterArgument(const QString& arg) {
  if (!DoitEtreCite(arg)) return arg;
  QString cite = QStringLiteral("\"");
  for (const QChar c : arg) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') cite.append(u'\\');
    cite.append(c);
  }
  cite.append(u'"');
  return cite;
}

// Escapes of a desktop entry's string values.
QString EchapperValeur(const QString& texte) {
  QString sortie;
  for (const QChar c : texte) {
    if (c == u'\\')
      sortie.append(QStringLiteral("\\\\"));
    else if (c == u'\n')
      sortie.append(QStringLiteral("\\n"));
    else if (c == u'\r')
      sortie.append(QStringLiteral("\\r"));
    else if (c == u'\t')
      sortie.append(QStringLiteral("\\t"));
    else
      sortie.append(c);
  }
  return sortie;
}

// Undoes EchapperValeur and also accepts \s for a space. An unknown escape yields its second
// character alone, and a lone backslash at the end of the text is kept.
QString DesechapperValeur(const QString& texte) {
  QString sortie;
  for (qsizetype i = 0; i < texte.size(); ++i) {
    if (texte[i] != u'\\' || i + 1 == texte.size()) {
      sortie.append(texte[i]);
      continue;
    }
    const QChar c = texte[++i];
    if (c == u's')
      sortie.append(u' ');
    else if (c == u'n')
      sortie.append(u'\n');
    else if (c == u't')
      sortie.append(u'\t');
    else if (c == u'r')
      sortie.append(u'\r');
    else
      sortie.append(c);
  }
  return sortie;
}

// Builds the value in layers: quote each argument, double the percent signs, then escape the
// whole. LireRaccourci peels them off in reverse, so the order here and there must stay matched.
// Target "/opt/a b" with argument 50% gives "/opt/a b" 50%%.
QString LigneExec(const QString& cible, const QString& arguments) {
  QStringList parties{CiterArgument(cible)};
  for (const QString& arg : QProcess::splitCommand(arguments)) parties.append(CiterArgument(arg));
  QString exec = parties.join(u' ');
  exec.replace(u'%', QStringLiteral("%%"));
  return EchapperValeur(exec);
}

// Splits an Exec value (already unescaped) into its arguments; field codes
// such as %f are dropped and %% stands for %.
QStringList DecouperExec(const QString& exec) {
  QStringList args;
  QString courant;
  // dansArg records that an argument has begun even while courant is still empty, which is how ""
  // comes out as an empty argument instead of being lost.
  bool dansArg = false, cite = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (cite) {
      if (c == u'\\' && i + 1 < exec.size())
        courant.append(exec[++i]);
      else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
        courant.append(exec[++i]);
      else if (c == u'"')
        cite = false;
      else
        courant.append(c);
    } else if (c == u'"') {
      // A quote may also open in the middle of an argument: a"b c"d gives the single argument ab
      // cd.
      cite = dansArg = true;
    } else if (c == u' ' || c == u'\t') {
      if (dansArg) args.append(courant);
      courant.clear();
      dansArg = false;
    } else if (c == u'%' && i + 1 < exec.size()) {
      // Both characters of the code are consumed. %% starts or continues an argument, whereas a
      // field code standing alone, such as %f, leaves none behind, not even an empty one.
      if (exec[i + 1] == u'%') courant.append(u'%');
      ++i;
      dansArg = dansArg || exec[i] == u'%';
    } else {
      courant.append(c);
      dansArg = true;
    }
  }
  if (dansArg) args.append(courant);
  return args;
}

QString ArgumentsEnTexte(const QStringList& args) {
  QStringList parties;
  for (const QString& a : args) parties.append(a.contains(u' ') || a.isEmpty() ? u'"' + a + u'"' : a);
  return parties.join(u' ');
}

// The content goes to a temporary file that replaces the target only at commit. A failed write
// makes commit return false and leaves an existing file as it was, so the result of write needs no
// test of its own.
bool Ecrire(const QString& fichier, const QByteArray& contenu) {
  QSaveFile f(fichier);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(contenu);
  return f.commit();
}

}  // namespace

bool CreerRaccourci(const QString& cible, const QString& fichier, const QString& description,
                    const QString& arguments) {
  QString nom = fichier;
  const QString suffixe = QFileInfo(nom).suffix().toUpper();
  if (suffixe != QLatin1String("DESKTOP") && suffixe != QLatin1String("LNK") && suffixe != QLatin1String("URL"))
    nom += QStringLiteral(".desktop");

  // The suffix is read again because nom may just have gained ".desktop".
  if (QFileInfo(nom).suffix().toUpper() == QLatin1String("URL")) {
    QString url = cible;
    // Line breaks become spaces so that the address stays on its one line and cannot add further
    // keys to the file.
    url.replace(u'\r', u' ').replace(u'\n', u' ');
    return Ecrire(nom, "[InternetShortcut]\nURL=" + url.toUtf8() + "\n");
  }

  QString texte = QStringLiteral("[Desktop Entry]\nType=Application\n");
  texte += QStringLiteral("Name=") + EchapperValeur(description.isEmpty() ? QFileInfo(cible).fileName() : description) +
           u'\n';
  texte += QStringLiteral("Comment=") + EchapperValeur(description) + u'\n';
  texte += QStringLiteral("Exec=") + LigneExec(cible, arguments) + u'\n';
  texte += QStringLiteral("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
  return Ecrire(nom, texte.toUtf8());
}

QString LireRaccourci(const QString& fichier, quint16 element) {
  QString cible, arguments, dossier, description, icone;
  QFile f(fichier);
  if (f.open(QIODevice::ReadOnly)) {
    bool dansEntree = false;
    while (!f.atEnd()) {
      const QString ligne = QString::fromUtf8(f.readLine(64 * 1024)).trimmed();
      if (ligne.startsWith(u'[')) {
        // Any other group header ends the entry, so keys of the same name in later groups are
        // ignored.
        dansEntree = ligne == QLatin1String("[Desktop Entry]");
        continue;
      }
      const qsizetype egal = ligne.indexOf(u'=');
      // Drops lines without "=" as well as those with nothing before it.
      if (!dansEntree || egal <= 0) continue;
      const QString cle = ligne.left(egal).trimmed();
      const QString valeur = DesechapperValeur(ligne.mid(egal + 1).trimmed());
      // Once an Exec line has given a target, later ones are ignored; for Path, Comment and Icon
      // the last line wins. Keys are compared whole, so a translated Comment[fr] does not match.
      if (cle == QLatin1String("Exec") && cible.isEmpty()) {
        QStringList args = DecouperExec(valeur);
        if (!args.isEmpty()) cible = args.takeFirst();
        arguments = ArgumentsEnTexte(args);
      } else if (cle == QLatin1String("Path")) {
        dossier = valeur;
      } else if (cle == QLatin1String("Comment")) {
        description = valeur;
      } else if (cle == QLatin1String("Icon")) {
        icone = valeur;
      }
    }
  }
  switch (element) {
    case 1:
      return cible;
    case 2:
      return arguments;
    case 3:
      return dossier;
    case 4:
      return description;
    case 5:
      return icone;
    case 6:
      return QStringLiteral("0");  // an entry holds no icon index
    case 7:
      return QStringLiteral("00");  // nor a hot key
    case 8:
      return QStringLiteral("0");  // nor a show command
    default:
      return QString();
  }
}
