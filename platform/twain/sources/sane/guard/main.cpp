// wendrix-sane-guard: ends the process group of the program the bridge started it for (a
// driver, the search) once that program has ended, however it ended: let go, crashed, or
// killed with the application. So a child a scanner library forked (a reader process) never
// outlives its program. Started in that group with every signal blocked, and told of its
// program's end by the parent-death signal.
#include <signal.h>

#include "../sbProgram.h"

int main() {
  sigset_t ended;
  sigemptyset(&ended);
  sigaddset(&ended, kSbGuardSignal);
  int which = 0;
  sigwait(&ended, &which);
  kill(0, SIGKILL);
}
