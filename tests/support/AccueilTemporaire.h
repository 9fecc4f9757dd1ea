#pragma once
#include <QString>

// Every test process gets a home of its own: HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR and TMPDIR point into a fresh temporary folder that is
// removed when the process ends, so no test touches the real user's files.
namespace amp::test {

// The temporary home of this process (set up before main's tests run).
QString dossierAccueil();

// Path of a file or folder built by CMake, relative to the build tree.
QString cheminConstruit(const QString& relatif);

// Path relative to the source tree.
QString cheminSource(const QString& relatif);

}  // namespace amp::test
