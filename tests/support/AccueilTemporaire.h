#pragma once
#include <QString>

// Every test process gets a home of its own: HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR and TMPDIR point into a fresh temporary folder that is
// removed when the process ends, so no test touches the real user's files.
namespace amp::test {

// Makes the temporary home and points the environment at it (main does).
void PreparerAccueil();

// The temporary home of this process (set up before main's tests run).
QString DossierAccueil();

// Path of a file or folder built by CMake, relative to the build tree.
QString CheminConstruit(const QString& relatif);

// Path relative to the source tree.
QString CheminSource(const QString& relatif);

// The former spellings, still called by the tests of other folders; they go
// once those use the names above.
inline QString dossierAccueil() { return DossierAccueil(); }
inline QString cheminConstruit(const QString& relatif) { return CheminConstruit(relatif); }
inline QString cheminSource(const QString& relatif) { return CheminSource(relatif); }

}  // namespace amp::test
