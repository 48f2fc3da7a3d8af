#pragma once

// A file the program writes for the user (a report, an export), put in
// place only when it is complete. The contents go into an unnamed file in
// the target's folder (O_TMPFILE), which is given its name at the end, so
// a program that is killed halfway leaves nothing behind; where the file
// system has no unnamed files, a hidden temporary file is used and removed
// on every failure. Every write, the flush to the disk and the close are
// checked. An existing file keeps its permission bits, a symbolic link is
// written through to the file it points to, and a device such as /dev/full
// is written directly.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class Zieldatei : public QIODevice {
public:
    explicit Zieldatei(const QString& datei);
    ~Zieldatei() override; // discards whatever was not put in place

    Zieldatei(const Zieldatei&) = delete;
    Zieldatei& operator=(const Zieldatei&) = delete;

    // Opens the unnamed file for writing; false and fehlertext() when the
    // target cannot be written at all (no folder, no right, a name too
    // long). Checked before anything is written.
    bool oeffnen();
    // Writes out what is left, syncs, closes and puts the file in place;
    // false and fehlertext() when any of it failed (the target is then
    // unchanged).
    bool fertigstellen();
    // Drops the contents; the target stays as it was.
    void verwerfen();

    bool fehlgeschlagen() const { return fehlernummer_ != 0; }
    int fehlernummer() const { return fehlernummer_; }
    // "Die Datei "<the user's path>" kann nicht geschrieben werden: <cause>."
    QString fehlertext() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* daten, qint64 laenge) override;

private:
    bool fehler(int nummer);
    bool spuelen();
    bool platzieren();
    void schliessen();

    enum class Art { Unbenannt, Versteckt, Direkt };

    QString datei_;     // as the user named it, for messages
    QByteArray ordner_; // folder of the resolved target
    QByteArray name_;   // its name in that folder
    Art art_ = Art::Unbenannt;
    bool vorhanden_ = false; // the target exists and is replaced
    int fd_ = -1;
    int ordnerFd_ = -1;
    QByteArray versteckt_; // name of the hidden temporary file, when one exists
    QByteArray puffer_;
    int fehlernummer_ = 0;
};

// The whole contents at once through a Zieldatei; false and a German
// message in *fehler when it cannot be written.
bool dateiSchreiben(const QString& datei, const QByteArray& inhalt, QString* fehler);
