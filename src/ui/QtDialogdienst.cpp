/*
 * Shows message boxes, file dialogs and the colour choice with German texts, and drives two kinds
 * of progress bar. Every dialog asks fragendesFenster for its owner at the moment it opens, with
 * eltern_ as the fallback. Both file dialogs start in a folder given by ordner_, report the result
 * back to it and then reset the working folder, after a cancel too. The progress classes expect
 * beginnen, setzen and beenden in that order, and uhr_, started in beginnen, limits how often
 * setzen repaints.
 */
#include "ui/QtDialogdienst.h"

#include "ui/Fensterlage.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2");

// Filters may come in the "Beschreibung|*.a;*.b|..." form of the stored
// settings; Qt wants "Beschreibung (*.a *.b);;...".
QString qtFilter(const QString& filter) {
    // Without a bar the filter is taken to be in Qt's form already.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList teile = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes description and pattern in pairs and drops a last part without a partner.
    // "Bilder|*.bmp;*.jpg|Alle (*.*)|*.*" becomes "Bilder (*.bmp *.jpg);;Alle (*.*)": a
    // description that has a parenthesis is kept as it is, and its separate pattern is not used.
    for (int i = 0; i + 1 < teile.size(); i += 2) {
        QString muster = teile[i + 1];
        muster.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString text = teile[i].trimmed();
        out << (text.contains(QLatin1Char('('))
                    ? text
                    : text + QStringLiteral(" (") + muster + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

// Qt's own dialogs speak English without a translation; the labels the
// user reads are set here.
void deutscheBeschriftung(QFileDialog& d, bool speichern) {
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    d.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    d.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    d.setLabelText(QFileDialog::Accept,
                   speichern ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

} // namespace

Antwort QtDialogdienst::meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) {
    QMessageBox box(fragendesFenster(eltern_));
    box.setWindowTitle(kTitel);
    // The catalogue separates lines with a carriage return alone.
    box.setTextFormat(Qt::PlainText);
    // The pair is replaced before the single carriage return; the other way round "\r\n" would
    // turn into two line breaks.
    box.setText(QString(text)
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (art) {
    case MeldungsArt::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MeldungsArt::Warnung:
        box.setIcon(QMessageBox::Warning);
        break;
    case MeldungsArt::Fehler:
        box.setIcon(QMessageBox::Critical);
        break;
    case MeldungsArt::Bestaetigung:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // The buttons carry their own captions instead of Qt's standard codes, so the answer is found
    // by comparing the clicked button with this list.
    std::vector<std::pair<QPushButton*, Antwort>> knopfAntwort;
    auto knopf = [&](const QString& beschriftung, QMessageBox::ButtonRole rolle, Antwort a) {
        QPushButton* b = box.addButton(beschriftung, rolle);
        knopfAntwort.emplace_back(b, a);
        return b;
    };
    QPushButton* standard = nullptr;
    QPushButton* flucht = nullptr;
    switch (knoepfe) {
    case Knoepfe::Ok:
        // The only button serves both the Enter and the Escape key.
        standard = flucht = knopf(QStringLiteral("OK"), QMessageBox::AcceptRole, Antwort::Ok);
        break;
    case Knoepfe::OkAbbrechen:
        standard = knopf(QStringLiteral("OK"), QMessageBox::AcceptRole, Antwort::Ok);
        flucht = knopf(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, Antwort::Abbrechen);
        break;
    case Knoepfe::JaNein:
        standard = knopf(QStringLiteral("Ja"), QMessageBox::YesRole, Antwort::Ja);
        flucht = knopf(QStringLiteral("Nein"), QMessageBox::NoRole, Antwort::Nein);
        break;
    case Knoepfe::JaNeinAbbrechen:
        standard = knopf(QStringLiteral("Ja"), QMessageBox::YesRole, Antwort::Ja);
        knopf(QStringLiteral("Nein"), QMessageBox::NoRole, Antwort::Nein);
        flucht = knopf(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, Antwort::Abbrechen);
        break;
    }
    box.setDefaultButton(standard);
    box.setEscapeButton(flucht);
    box.exec();
    for (const auto& [b, a] : knopfAntwort)
        if (box.clickedButton() == b)
            return a;
    // Closed without a button: as if the escape button had been pressed.
    for (const auto& [b, a] : knopfAntwort)
        if (b == flucht)
            return a;
    // Reached only for a value of knoepfe that no case above handles, since each case puts its
    // flucht button in the list.
    return Antwort::Abbrechen;
}

QString QtDialogdienst::dateiOeffnen(const QString& titel, const QString& ordner,
                                     const QString& filter) {
    QFileDialog d(fragendesFenster(eltern_), titel, ordner_->start(ordner), qtFilter(filter));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    deutscheBeschriftung(d, false);
    // A cancelled dialog gives an empty path, which is also what the caller receives.
    const bool ok = d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty();
    const QString datei = ok ? QDir::toNativeSeparators(d.selectedFiles().constFirst()) : QString();
    ordner_->merken(datei);
    zurueckInsProgrammverzeichnis();
    return datei;
}

QString QtDialogdienst::dateiSpeichern(const QString& titel, const QString& vorschlag,
                                       const QString& filter) {
    QFileDialog d(fragendesFenster(eltern_), titel, ordner_->start(), qtFilter(filter));
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Qt's own overwrite question is English; ours follows below.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    deutscheBeschriftung(d, true);
    if (!vorschlag.isEmpty()) {
        const QFileInfo info(vorschlag);
        // Only a suggestion that names a folder changes the start folder. For a bare "Liste.csv"
        // absolutePath would give the working folder and override the one from ordner_.
        if (info.isAbsolute() || vorschlag.contains(QLatin1Char('/')) ||
            vorschlag.contains(QLatin1Char('\\')))
            d.setDirectory(info.absolutePath());
        d.selectFile(info.fileName());
    }
    QString datei;
    // Answering Nein to the overwrite question shows the same dialog again; only a cancel leaves
    // the loop with datei empty. A file that does not exist yet is accepted without a question.
    while (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
        const QString gewaehlt = d.selectedFiles().constFirst();
        if (!QFileInfo::exists(gewaehlt) ||
            meldung(MeldungsArt::Bestaetigung,
                    QStringLiteral("Die Datei %1 ist bereits vorhanden.\nMöchten Sie sie "
                                   "ersetzen?")
                        .arg(QDir::toNativeSeparators(gewaehlt)),
                    Knoepfe::JaNein) == Antwort::Ja) {
            datei = QDir::toNativeSeparators(gewaehlt);
            break;
        }
    }
    ordner_->merken(datei);
    zurueckInsProgrammverzeichnis();
    return datei;
}

std::optional<QColor> QtDialogdienst::farbe(const QColor& start) {
    const QColor c =
        QColorDialog::getColor(start, fragendesFenster(eltern_), QStringLiteral("Farbe auswählen"),
                               QColorDialog::DontUseNativeDialog);
    // Qt returns an invalid colour when the user cancels.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

void QtDialogdienst::zurueckInsProgrammverzeichnis() const {
    // File dialogs may leave the working folder where the user browsed;
    // relative paths of the program refer to its own folder.
    QDir::setCurrent(programmverzeichnis_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : programmverzeichnis_);
}

// ---------------------------------------------------------------------------

void Fortschrittsbalken::beginnen(int maximum, const QString& text) {
    if (!balken_)
        return;
    // Kept for beenden, which puts both back. A second beginnen before beenden would store the
    // progress text as the old one.
    warSichtbar_ = balken_->isVisible();
    alterText_ = balken_->format();
    // A negative maximum becomes 0, and Qt shows a bar with the range 0 to 0 as busy, without a
    // percentage.
    balken_->setRange(0, qMax(0, maximum));
    balken_->setValue(0);
    // Qt replaces %p by the percentage reached.
    balken_->setFormat(text.isEmpty() ? QStringLiteral("%p %") : text + QStringLiteral("  %p %"));
    balken_->setTextVisible(true);
    balken_->show();
    uhr_.start();
    neuZeichnen();
}

void Fortschrittsbalken::setzen(int position) {
    if (!balken_)
        return;
    // Setting the value repaints the bar whenever its text or its filled
    // width changes, hundreds of times in a long loop: the bar moves on
    // every 40 ms only, and at the end.
    if (uhr_.isValid() && uhr_.elapsed() < 40 && position < balken_->maximum())
        return;
    // Brought into the range first, because QProgressBar ignores a value outside it: with a
    // maximum of 200, position 205 still fills the bar.
    balken_->setValue(qBound(balken_->minimum(), position, balken_->maximum()));
    uhr_.restart();
    neuZeichnen();
}

void Fortschrittsbalken::beenden() {
    if (!balken_)
        return;
    balken_->reset();
    balken_->setFormat(alterText_);
    if (!warSichtbar_)
        balken_->hide();
    // With the clock invalid, setzen no longer holds back by time.
    uhr_.invalidate();
    neuZeichnen();
}

// Callers have checked balken_. The loop being measured blocks the event loop, so pending events
// are handled here. Clicks and keys wait, but timers and other events are delivered, and their
// handlers can run in the middle of the caller's work.
void Fortschrittsbalken::neuZeichnen() {
    balken_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Fensterfortschritt::beginnen(int maximum, const QString&) {
    // At least 1, so that an empty job does not get Qt's busy display for the range 0 to 0. The
    // text is not used, and unlike Fortschrittsbalken this class needs balken_ to be set.
    balken_->setRange(0, std::max(1, maximum));
    balken_->setValue(0);
    balken_->setVisible(true);
    balken_->repaint();
    uhr_.start();
}

void Fensterfortschritt::setzen(int position) {
    // Like Fortschrittsbalken: the value moves by time, since every move
    // of the text or the filled width repaints the bar.
    if (uhr_.elapsed() <= 50 && position < balken_->maximum())
        return;
    balken_->setValue(position);
    // Painted at once but without handling events, so no other handler runs in between as it can
    // in Fortschrittsbalken.
    balken_->repaint();
    uhr_.restart();
}

void Fensterfortschritt::beenden() {
    // The value stays as it is; the next beginnen sets it back to 0.
    balken_->setVisible(false);
}
