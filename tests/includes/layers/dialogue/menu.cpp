// Only the page stands on the channel-plan tool.
#include "console/output.h"
#include "dialogue.h"
#include "plan/utf8.h"
