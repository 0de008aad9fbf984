// Nothing includes the page's code.
#include "dialogue/dialogue.h"
#include "web/exports.h"
