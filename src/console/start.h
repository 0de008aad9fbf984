// The start of the console services for a run.
#pragma once

// Readies the console handles, empties the input line buffer of the number
// reads and fixes the console state from the host: the state of every
// console service at start.
void start_console();
