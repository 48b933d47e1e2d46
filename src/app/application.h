#pragma once
// Program entry: the application object with its error handler, the data
// module first, the main window second, the message loop.

int runTavrelClient(int argc, char** argv);

// The font of all controls, 11 px: Tahoma where installed, otherwise
// Liberation Sans or DejaVu Sans, otherwise the default sans-serif.
void applyFont();
