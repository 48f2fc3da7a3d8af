/*
 * Checks the settings password and stores a new one. The functions in passwort work on text alone:
 * they upper-case an entry, hash it with libsodium and compare it with a stored value.
 * Einstellungspasswort adds the database: pruefen reads the value afresh, compares, delays a wrong
 * entry and replaces a matched plain value, while setzen hashes a new one. Both write through
 * speichern, which edits the shared SYSTEM row and undoes its change when the post fails.
 */
#include "settings/Passwort.h"

#include "data/Dataset.h"
#include "fb/Firebird.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <sodium.h>

#include <stdexcept>
#include <thread>

namespace {

Q_LOGGING_CATEGORY(lcPasswort, "fuhrpark.einstellungen")

const QString kSpalte = QStringLiteral("UMLAUTE");

void sodiumBereit() {
    // sodium_init returns 1 when the library is already running, hence the test for >= 0. The
    // static runs it once; a failure is remembered, so later calls throw as well.
    static const bool bereit = sodium_init() >= 0;
    if (!bereit)
        throw std::runtime_error("libsodium kann nicht gestartet werden");
}

// What is hashed and compared: the entry in upper case.
QByteArray normiert(const QString& eingabe) {
    return eingabe.toUpper().toUtf8();
}

} // namespace

namespace passwort {

bool istHash(const QString& gespeichert) {
    // Looks at the prefix alone. Whether the rest is well formed shows when libsodium verifies it.
    return gespeichert.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

QString hashBilden(const QString& eingabe) {
    sodiumBereit();
    const QByteArray klar = normiert(eingabe);
    // The encoded text carries the salt and the limits with it, so passt needs nothing but this
    // one string.
    char hash[crypto_pwhash_argon2id_STRBYTES];
    // Interactive limits: about a tenth of a second and 64 MiB per entry;
    // the encoded form stays below 128 characters.
    if (crypto_pwhash_argon2id_str(hash, klar.constData(),
                                   static_cast<unsigned long long>(klar.size()),
                                   crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Das Passwort kann nicht verschlüsselt werden");
    return QString::fromLatin1(hash);
}

bool passt(const QString& eingabe, const QString& gespeichert) {
    if (gespeichert.isEmpty())
        return eingabe.isEmpty();
    // Both sides are upper-cased, so a stored "Sommer" is matched by "SOMMER" and "sommer".
    if (!istHash(gespeichert))
        return eingabe.toUpper() == gespeichert.toUpper();
    sodiumBereit();
    const QByteArray hash = gespeichert.toLatin1();
    // A value this long leaves no room for the closing zero in the buffer and cannot come from
    // hashBilden, so it counts as no match.
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_argon2id_STRBYTES))
        return false;
    // Filled with zeros, so the copied hash is terminated, as the verifying call requires.
    char kopie[crypto_pwhash_argon2id_STRBYTES] = {};
    std::copy(hash.begin(), hash.end(), kopie);
    const QByteArray klar = normiert(eingabe);
    return crypto_pwhash_argon2id_str_verify(kopie, klar.constData(),
                                             static_cast<unsigned long long>(klar.size())) == 0;
}

} // namespace passwort

Einstellungspasswort::Einstellungspasswort(Dataset& system)
    : system_(system),
      warten_([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }) {}

bool Einstellungspasswort::pruefen(const QString& eingabe) {
    // The value stored now, not the one read at start: another workstation
    // may have set a new password since.
    const QString gespeichert =
        fb::queryValue(*system_.verbindung(), QStringLiteral("SELECT FIRST 1 UMLAUTE FROM SYSTEM"))
            .toString();
    if (!passwort::passt(eingabe, gespeichert)) {
        // Blocks the calling thread, the window included, for one second unless setWarten has put
        // in another waiter.
        warten_(kVerzoegerung);
        return false;
    }
    // Reached after a match only, when the readable entry is at hand. An empty stored value is
    // left empty. Whatever the replacement does, the result stays true.
    if (!gespeichert.isEmpty() && !passwort::istHash(gespeichert)) {
        try {
            if (!speichern(passwort::hashBilden(eingabe)))
                qCWarning(lcPasswort) << "Das alte Klartext-Passwort wurde nicht ersetzt: "
                                         "eine Regel hat das Speichern verhindert";
        } catch (const std::exception& e) {
            qCWarning(lcPasswort) << "Das alte Klartext-Passwort wurde nicht ersetzt:" << e.what();
        }
    }
    return true;
}

bool Einstellungspasswort::setzen(const QString& neu) {
    // An empty new password is hashed like any other, so UMLAUTE is not empty afterwards.
    return speichern(passwort::hashBilden(neu));
}

bool Einstellungspasswort::speichern(const QString& wert) {
    // Noted before bearbeiten() changes the state, because the way back depends on it.
    const bool warOffen = system_.zustand() == Dataset::Zustand::Bearbeiten ||
                          system_.zustand() == Dataset::Zustand::Einfuegen;
    if (!system_.istOffen())
        system_.oeffnen();
    if (!system_.bearbeiten())
        return false;
    const fb::Value vorher = system_.wert(kSpalte);
    // Nothing of this attempt stays behind when the post fails: the row
    // keeps its old password and, when it was only being shown, its state.
    auto zuruecknehmen = [&] {
        // Cancelling would also throw away what the user typed in other columns of this row, so a
        // row already being edited gets just its old password back.
        if (warOffen)
            system_.setWert(kSpalte, vorher);
        else
            system_.abbrechen();
    };
    system_.setWert(kSpalte, wert);
    try {
        if (system_.speichern())
            return true;
    } catch (...) {
        // The row is restored first, then the same error goes on to the caller.
        zuruecknehmen();
        throw;
    }
    zuruecknehmen();
    return false;
}
