// Everything of the program info is inline in ProgramInfo.h.
#include "display-vadod/app/ProgramInfo.h"
