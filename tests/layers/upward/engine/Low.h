// A lower layer reaching up: the check must name this line.
#include "plugin/Top.h"
