#pragma once
#include <QString>

#include <stdexcept>

// Small operating-system services and string functions used everywhere.

// Special folder codes.
constexpr int kCSIDL_STARTUP = 7;   // the folder of programs started at login
constexpr int kCSIDL_APPDATA = 26;  // the user's application data
constexpr int kDossierWindows = -1;
constexpr int kDossierSysteme = -2;
constexpr int kDossierTemporaire = -3;
constexpr int kDossierAucun = -4;

// Show command given to Executer.
constexpr quint16 kSW_SHOWNORMAL = 1;

// A system service failed (for example a file without version information).
class ErreurSysteme : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user is root or belongs to the group sudo, wheel or admin.
bool EstAdministrateur();

// The folder for a code, always ending with "/": 26 is $XDG_CONFIG_HOME (or
// ~/.config), 7 its autostart folder, -3 the temporary folder. A code
// without a folder here gives a lone "/".
QString DossierSpecial(int code);

// The user's runtime folder (private to the user), ending with "/".
QString DossierExecution();

// True when another process (or an earlier call in this process) already
// holds the single-instance lock of that name. The lock is held, shared,
// until the process ends. Copies test and take it one at a time, so two
// copies started together never both answer false.
bool DejaLance(const QString& nom);

// Writes a shortcut: a ".url" name is written as an Internet shortcut (INI),
// any other as a desktop entry; a name that ends neither in ".desktop",
// ".lnk" nor ".url" (any case) gets ".desktop" appended. False on failure.
bool CreerRaccourci(const QString& cible, const QString& fichier, const QString& description, const QString& arguments);

// One element of a desktop entry: 1 target, 2 arguments, 3 working folder,
// 4 description, 5 icon, 6 icon index, 7 hot key, 8 show command; an
// unreadable file gives empty texts (and "0" / "00" for 6 to 8), any other
// element an empty text.
QString LireRaccourci(const QString& fichier, quint16 element);

// Hands a web or mail address (http, https, mailto) to the desktop, which
// opens it in the listener's browser or mail program. Nothing else is ever
// handed over: no file is opened and no program is started, whatever
// fichier names. parametres, dossier and affichage have no use on this
// desktop. True when the address was handed over.
bool Executer(const QString& fichier, const QString& parametres, const QString& dossier, quint16 affichage);

// Opens the settings file in the program that the desktop associates with
// its type (a text editor): only an existing regular file that no one may
// execute, so that it is always opened and never run. True when it was
// handed over.
bool OuvrirFichierReglages(const QString& fichierIni);

QString Gauche(const QString& s, int n);
QString Droite(const QString& s, int n);
// Every occurrence of cherche, left to right, replaced by par; what is put in
// is not searched again. An empty cherche never occurs.
QString Remplacer(const QString& cherche, const QString& par, const QString& s);
QString Supprimer(const QString& cherche, const QString& s);

// The version compiled into a program of ours, as "a", "a.b", "a.b.c" or
// "a.b.c.d" for nombre 1, 2, 3 or anything else. Throws ErreurSysteme for a
// file without version information.
QString VersionFichier(const QString& fichier, int nombre);

// The path of the running program; where its file was replaced or removed
// since it started, the path it was started from.
QString CheminProgramme();

QString NomOrdinateur();
QString NomUtilisateur();
