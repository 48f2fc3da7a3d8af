/*
 * Bounds the total time an action spends retrying on locked rows. The caller runs versuchBeginnen,
 * starts its transaction with lockTimeout, and after a conflict asks nochmal whether to go on;
 * fertig, also run by the destructor, ends the progress display. The waited time is not reset in
 * between, so later rows get only what earlier ones left.
 */
#include "common/Sperrwarten.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <thread>

int SperrWartezeitSekunden() {
    bool ok = false;
    const int sekunden = qEnvironmentVariableIntValue("FUHRPARK_SPERRWARTEZEIT", &ok);
    return ok && sekunden > 0 ? sekunden : kSperrWartezeitSekunden;
}

Sperrwarten::Sperrwarten(Fortschritt* fortschritt, QString text, int grenzeSekunden)
    : fortschritt_(fortschritt), text_(std::move(text)), grenzeMs_(qint64(grenzeSekunden) * 1000) {
    versuch_.start();
}

Sperrwarten::~Sperrwarten() {
    fertig();
}

void Sperrwarten::versuchBeginnen() {
    versuch_.restart();
}

int Sperrwarten::lockTimeout() const {
    return gewartetMs_ < grenzeMs_ ? kSchrittSekunden : 0;
}

bool Sperrwarten::nochmal() {
    gewartetMs_ += versuch_.elapsed();
    if (gewartetMs_ >= grenzeMs_)
        return false;
    if (fortschritt_) {
        if (!zeigt_)
            fortschritt_->beginnen(static_cast<int>(grenzeMs_ / 1000), text_);
        fortschritt_->setzen(static_cast<int>(gewartetMs_ / 1000));
    }
    zeigt_ = true;
    // A conflict with a row changed meanwhile comes at once: a short pause,
    // growing, before the next try.
    ++konflikte_;
    // 5 ms after the first conflict, 10 after the second, 100 from the twentieth on.
    const auto pause = std::chrono::milliseconds(std::min(5 * konflikte_, 100));
    std::this_thread::sleep_for(pause);
    // The timer is restarted after the pause, so the pause is added by hand. This can lift the sum
    // past the bound; the next try then gets a lock timeout of 0.
    gewartetMs_ += pause.count();
    versuch_.restart();
    return true;
}

bool Sperrwarten::fertig() {
    if (!zeigt_)
        return false;
    zeigt_ = false;
    if (fortschritt_)
        fortschritt_->beenden();
    return true;
}
