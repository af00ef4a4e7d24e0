// The window tests of this suite look at the window alone.
#include "tests/tarvik/NoStartup.h"
