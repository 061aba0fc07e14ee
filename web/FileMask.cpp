// emscripten starts every program with a file creation mask of 0777, so a file created with the
// usual 0666 & ~mask gets no permissions at all and cannot be read back. Both web programs set
// a real mask before anything runs: the runner under node takes the node process's own (as a
// native program inherits its shell's), the page the usual 022.
#include <sys/stat.h>

#include "web/Library.h"

namespace {

const bool kMaskSet = [] {
  ::umask(static_cast<mode_t>(tovalen_host_umask()));
  return true;
}();

}  // namespace
