#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The settings file: an INI file with the profile-string semantics the
// player was built on. Sections and keys compare without regard to case, the
// first occurrence of a section or key wins, values are trimmed and lose one
// pair of enclosing quotes. Every operation reopens the file: there is no
// cache. Each write replaces the file atomically (a temporary file in the
// same folder, then a rename), with mode 0600. Lines the write does not
// change are written back byte for byte, so unknown sections, keys, comments
// and damaged lines survive in place. Lines are read as UTF-8 where valid and
// as Windows-1252 otherwise; lines written are UTF-8. A file that cannot be
// read is never rewritten.
//
// Several programs may share the file (two versions side by side): every
// change holds an advisory lock (flock on a side file, "<file>.lock") from
// the reading of the file to its replacement, so no change of another
// process is lost in between. The changes of one step go through one
// TModificationIni, which saves once.
class TIniFile {
 public:
  explicit TIniFile(QString chemin);

  const QString& FileName() const { return chemin_; }

  QString ReadString(const QString& section, const QString& cle, const QString& defaut) const;
  // Decimal text; anything else (or a missing key) gives the default.
  int ReadInteger(const QString& section, const QString& cle, int defaut) const;
  // Read as an integer: any non-zero value is true.
  bool ReadBool(const QString& section, const QString& cle, bool defaut) const;

  // Each returns false when the file could not be written (it is then left
  // as it was).
  bool WriteString(const QString& section, const QString& cle, const QString& valeur);
  bool WriteInteger(const QString& section, const QString& cle, int valeur);
  bool WriteBool(const QString& section, const QString& cle, bool valeur);

  // The section holds at least one key.
  bool SectionExists(const QString& section) const;
  // The keys of a section, in file order, each once.
  QStringList ReadSection(const QString& section) const;
  // The section's keys as "key=value" lines, in file order.
  QStringList ReadSectionValues(const QString& section) const;
  // Removes the section's header and every line up to the next section.
  bool EraseSection(const QString& section);

 private:
  QString chemin_;
};

// How a change takes the file's lock. Attendre polls for it (at most 2 s,
// sleeping in between: never on the main thread). Essayer tries once and,
// when another process holds it, reads and writes nothing (Occupe()): the
// caller tries again later. Ignorer goes on without it.
enum class TVerrouIni { Attendre, Essayer, Ignorer };

// The changes of one step, gathered and saved at once. Built, it takes the
// file's lock and reads the file; its reads see the file with the changes
// made so far; Enregistrer replaces the file once (nothing when nothing
// changed) and releases the lock. The destructor saves what is still
// pending. When the file cannot be read, nothing is ever written and every
// change reports false. Used on one thread, for a short while: other
// processes wait for the lock (at most 2 s, after which they go on
// without it, so that a stopped process cannot block them).
class TModificationIni {
 public:
  explicit TModificationIni(const TIniFile& ini);
  explicit TModificationIni(const QString& chemin, TVerrouIni verrou = TVerrouIni::Attendre);
  ~TModificationIni();
  TModificationIni(const TModificationIni&) = delete;
  TModificationIni& operator=(const TModificationIni&) = delete;

  QString ReadString(const QString& section, const QString& cle, const QString& defaut) const;
  int ReadInteger(const QString& section, const QString& cle, int defaut) const;
  bool ReadBool(const QString& section, const QString& cle, bool defaut) const;
  bool SectionExists(const QString& section) const;
  QStringList ReadSection(const QString& section) const;
  QStringList ReadSectionValues(const QString& section) const;

  // False when the file could not be read (nothing will be written). A key
  // that already holds the value is left alone.
  bool WriteString(const QString& section, const QString& cle, const QString& valeur);
  bool WriteInteger(const QString& section, const QString& cle, int valeur);
  bool WriteBool(const QString& section, const QString& cle, bool valeur);
  bool EraseSection(const QString& section);

  // Tried with TVerrouIni::Essayer while another process held the lock:
  // nothing was read, every change is refused.
  bool Occupe() const;

  // Writes the changes, if any, and releases the lock. False when the file
  // could not be read or written (it is then left as it was). Later changes
  // through this object are refused.
  bool Enregistrer();

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};
