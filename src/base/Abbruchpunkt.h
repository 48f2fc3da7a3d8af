#pragma once

// Test aid for what a hard kill leaves behind: when the environment variable
// FUHRPARK_ABBRUCHPUNKT names this point, the process is killed right here,
// without unwinding or closing anything, as a kill -9 at this moment would.
// Without the variable it does nothing.
void Abbruchpunkt(const char* name);
