#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

// QProcess starts its children with a vfork-style clone (CLONE_VM | CLONE_VFORK).
// ThreadSanitizer takes that clone for a fork and runs its after-fork handling in
// the child, on the memory it shares with the parent: the parent's thread then
// ignores its own locks (every later access looks like a race) and dies at the next
// thread it starts. Under ThreadSanitizer the tests give such clones plain fork
// semantics; QProcess works the same, a little slower. This definition lives in the
// file with main() so that every test program links it.
extern "C" int clone(int (*fonction)(void*), void* pile, int drapeaux, void* argument, ...) {
  va_list suite;
  va_start(suite, argument);
  void* tidParent = va_arg(suite, void*);
  void* tls = va_arg(suite, void*);
  void* tidEnfant = va_arg(suite, void*);
  va_end(suite);
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const auto suivant = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
  if ((drapeaux & CLONE_VM) && (drapeaux & CLONE_VFORK)) drapeaux &= ~(CLONE_VM | CLONE_VFORK);
  return suivant(fonction, pile, drapeaux, argument, tidParent, tls, tidEnfant);
}
#endif

#include "AccueilTemporaire.h"

int main(int argc, char** argv) {
  amp::test::PreparerAccueil();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
