// Included by both units of the loop, in no loop itself.
#pragma once
