// Prints CheminProgramme() once a line arrives on its input, so that a test
// can replace or remove this program's file while it runs.
#include "Outils.h"

#include <cstdio>

int main() {
  char ligne[16];
  if (!std::fgets(ligne, sizeof(ligne), stdin)) return 1;
  std::printf("%s\n", CheminProgramme().toLocal8Bit().constData());
  return 0;
}
