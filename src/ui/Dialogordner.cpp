#include "ui/Dialogordner.h"

#include "base/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSchluessel = QStringLiteral("Dialoge/ZuletztGewaehlterOrdner");

bool istOrdner(const QString& pfad) {
    return !pfad.isEmpty() && QFileInfo(pfad).isAbsolute() && QFileInfo(pfad).isDir();
}

} // namespace

Dialogordner::Dialogordner(QString speicherdatei) : speicherdatei_(std::move(speicherdatei)) {}

QString Dialogordner::dokumente() {
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return istOrdner(ordner) ? QDir::toNativeSeparators(ordner)
                             : QDir::toNativeSeparators(QDir::homePath());
}

QString Dialogordner::start(const QString& vorgabe) const {
    if (istOrdner(vorgabe))
        return vorgabe;
    if (!gelesen_ && !speicherdatei_.isEmpty() && QFileInfo::exists(speicherdatei_)) {
        const QSettings s(speicherdatei_, QSettings::IniFormat);
        zuletzt_ = s.value(kSchluessel).toString();
    }
    gelesen_ = true;
    // A folder that has gone since (a removed stick) is not offered.
    return istOrdner(zuletzt_) ? zuletzt_ : dokumente();
}

void Dialogordner::merken(const QString& datei) {
    if (datei.isEmpty())
        return;
    const QString ordner = QDir::toNativeSeparators(QFileInfo(datei).absolutePath());
    gelesen_ = true;
    if (ordner == zuletzt_)
        return;
    zuletzt_ = ordner;
    if (speicherdatei_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(speicherdatei_).absolutePath());
    QSettings s(speicherdatei_, QSettings::IniFormat);
    s.setValue(kSchluessel, ordner);
    s.sync();
    if (s.status() != QSettings::NoError)
        qCWarning(lcOberflaeche) << "the last dialog folder was not kept in" << speicherdatei_;
}

Arbeitsordner::Arbeitsordner(const QString& ordner) : alt_(QDir::currentPath()) {
    if (!QDir::setCurrent(ordner))
        qCWarning(lcOberflaeche) << "cannot work in" << ordner;
}

Arbeitsordner::~Arbeitsordner() {
    QDir::setCurrent(alt_);
}
