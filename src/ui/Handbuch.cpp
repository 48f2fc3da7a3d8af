/*
 * Finds the HTML handbook in a list of folders and opens it at the chapter for a window when F1 is
 * pressed. The event filter passes the widget to kapitelOeffnen, which locates the file, has
 * kapitelLesen collect the chapter ids and then looks for a window class among them. The file is
 * located at each press, while the ids are kept until another path is found.
 */
#include "ui/Handbuch.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Konfiguration.h"
#include "ui/Dateioeffner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

QStringList handbuchOrdner() {
    QStringList ordner{QDir::currentPath(), Programmverzeichnis(), Programmdaten()};
    // Cleaned first, so that two spellings of one folder count as duplicates; the first occurrence
    // stays and with it the search order.
    for (QString& o : ordner)
        o = QDir::cleanPath(o);
    ordner.removeDuplicates();
    return ordner;
}

QString handbuchDatei(const QString& name, const QStringList& ordner) {
    for (const QString& o : ordner) {
        const QString datei = QDir(o).filePath(name);
        if (QFileInfo(datei).isFile())
            return datei;
    }
    return {};
}

HandbuchTaste::HandbuchTaste(Dialogdienst& dialoge, QStringList ordner, QObject* parent)
    : QObject(parent), dialoge_(dialoge), ordner_(std::move(ordner)) {}

bool HandbuchTaste::kapitelLesen(const QString& datei) {
    if (datei == gelesen_)
        return true;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcOberflaeche) << "reading the handbook" << datei << ":" << f.errorString();
        return false;
    }
    // Chapters are headings with an id; the ids are window class names.
    static const QRegularExpression id(QStringLiteral("<h[1-3][^>]*\\sid=\"([A-Za-z0-9_]+)\""));
    // Cleared only after the file could be opened: on a failure kapitel_ and gelesen_ still belong
    // together.
    kapitel_.clear();
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = id.globalMatch(text); it.hasNext();)
        kapitel_.insert(it.next().captured(1));
    gelesen_ = datei;
    return true;
}

bool HandbuchTaste::kapitelOeffnen(const QWidget* w) {
    const QString datei = handbuchDatei(QStringLiteral("Handbuch.html"), ordner_);
    if (datei.isEmpty()) {
        dialoge_.information(Meldung(38));
        return false;
    }
    if (!kapitelLesen(datei)) {
        dialoge_.fehler(Meldung(37));
        return false;
    }
    QString kapitel;
    // Climbs from window to owning window until a class name has a chapter; kapitel stays empty
    // when none has, also for a null w, and the handbook then opens at its start.
    for (const QWidget* f = w ? w->window() : nullptr; f;
         f = f->parentWidget() ? f->parentWidget()->window() : nullptr) {
        const QString name = QString::fromLatin1(f->metaObject()->className());
        if (kapitel_.contains(name)) {
            kapitel = name;
            break;
        }
    }
    const bool ok = kapitel.isEmpty() ? dateiMitStandardprogrammOeffnen(datei)
                                      : dateiAnStelleOeffnen(datei, kapitel);
    if (!ok)
        dialoge_.fehler(Meldung(37));
    return ok;
}

bool HandbuchTaste::eventFilter(QObject* ziel, QEvent* ereignis) {
    // Key events reach the window system's window first and then the widget;
    // taking them at the widget sees each press once.
    if (ereignis->type() == QEvent::KeyPress && ziel->isWidgetType()) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // Shift+F1 and other combinations pass through. F1 alone is consumed even if nothing could
        // be opened, since the user has already seen a message.
        if (taste->key() == Qt::Key_F1 && taste->modifiers() == Qt::NoModifier) {
            kapitelOeffnen(static_cast<QWidget*>(ziel));
            return true;
        }
    }
    return QObject::eventFilter(ziel, ereignis);
}
