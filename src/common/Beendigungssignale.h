#pragma once

// SIGINT and SIGTERM end a program of this suite at once, whatever it is
// doing: the signal handler only passes the signal number through a pipe to
// a thread of its own, which runs the program's reaction there. So neither
// a database call that waits for a server nor the database client's own
// signal handling can hold the end back.

#include <functional>

// Installs the handlers; call it first thing in main. beiSignal runs in the
// signal thread, once per signal received.
void BeendigungssignaleAbfangen(std::function<void(int signal)> beiSignal);

// The database client installs handlers of its own when it starts, which
// shut its engine down in a thread of theirs and can hang there while the
// program closes its connections. Call this once the databases are open to
// take the signals back.
void BeendigungssignaleBehaupten();

// The exit code of a program ended by the given signal (128 + number).
int SignalExitcode(int signal);
