#pragma once
// Program entry: the application object with its error handler, the data
// module first, the main window second, the message loop.

int runTavrelClient(int argc, char** argv);

// The font of all controls: Tahoma 11 px where installed, otherwise the
// closest sans-serif at hand.
void applyFont();
