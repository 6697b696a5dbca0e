#include "ProgramInfo.h"
