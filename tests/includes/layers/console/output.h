// The console stands below the dialogue: this include goes upwards.
#pragma once

#include "dialogue/dialogue.h"
