// Ctrl-C (SIGINT) and SIGTERM end the program as Esc ends the show: the quit request is posted
// and the normal way out runs, which gives back the display mode, the cursor and the sound. A
// second such signal ends the program at once.
#pragma once

// Installs the handler for both signals.
void QuitOnSignals();
// The signal that asked for the quit, 0 while none did.
int QuitSignal();
