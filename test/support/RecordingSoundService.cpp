// The sound recorder is header-only; this unit keeps its vtable in the support library.
#include "RecordingSoundService.h"
