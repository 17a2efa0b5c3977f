#pragma once

class GameApp;

// The program's entry point into the game, called once by the backend when the program starts:
// writes one line to the platform log and makes the one application object, which lives until
// velmoraAppShutdown (or the end of the process).
GameApp* velmoraAppInit();

// The application object, or null before velmoraAppInit.
GameApp* velmoraApp();

// Destroys the application object, so that a new process state can be started (the headless
// driver's relaunch, tests).
void velmoraAppShutdown();
