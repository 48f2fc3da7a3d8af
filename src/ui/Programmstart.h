#pragma once

// What the desktop program sets up before its first window: the
// application's name, style, locale and Qt's own German texts; the start-up
// of the data module with its error box; the main window's caption.

#include <QString>

class Dialogdienst;
class QApplication;
class QCoreApplication;
class TDataModuleFuhrpark;
struct StartFehler;
struct Startorte;
enum class Verbindungsmodus;

// Name, Fusion style, German locale, whole-text selection of the edit
// controls (Eingabeauswahl.h) and Qt's German translation. The
// application gets no display name of its own: Qt would append it to every
// window caption (" — TEVANO Fuhrpark 2"), and the captions are the
// program's own.
void ProgrammumgebungEinrichten(QApplication& app);

// Loads Qt's German texts (standard buttons, file dialogs) from Qt's
// translation folder and installs them; false, and a log line, when they
// are not installed.
bool QtUebersetzungLaden(QCoreApplication& app);

// The text of the start-up error box: the message and, when it is known,
// the cause reported by the database or the file system.
QString StartfehlerText(const StartFehler& fehler);

// Creates the data module's connections and datasets; a failure shows the
// error box and gives false.
bool DatenmodulStarten(TDataModuleFuhrpark& dm, const Startorte& orte, Dialogdienst& dialoge);

// The caption of the main window: " (Lokal) " is appended when the main
// database is reached without a server.
QString Hauptfenstertitel(Verbindungsmodus modus);
