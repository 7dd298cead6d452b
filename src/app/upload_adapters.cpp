// The adapters are header-only; this unit checks that the header stands on its own.
#include "app/upload_adapters.h"
