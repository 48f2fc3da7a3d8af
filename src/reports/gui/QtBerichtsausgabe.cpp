/*
 * Sends a laid-out report to a preview window, a printer or the designer. vorschau() and drucken()
 * let the job set the document, adjust a printer to its page with druckerEinrichten() and draw it
 * with seitenMalen(). Both show their dialog through druckdialogZeigen(), which works in the
 * remembered folder and notes where a PDF went, and which in turn calls dialogZeigen() for the
 * cursor. The printer has to be set up before a dialog shows it and before painting begins.
 */
#include "reports/gui/QtBerichtsausgabe.h"

#include "base/Dialogdienst.h"
#include "reports/Berichtsrenderer.h"
#include "reports/gui/Berichtsdesigner.h"
#include "ui/Fensterlage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

void druckerEinrichten(QPrinter& drucker, const Berichtsdokument& dokument) {
    // A landscape page is the portrait paper turned, so that printers find
    // their paper size.
    QSizeF papier = dokument.seitengroesse;
    // A 297 x 210 page becomes 210 x 297 with Landscape; a square page counts as portrait and is
    // not turned.
    const bool quer = papier.width() > papier.height();
    if (quer)
        papier.transpose();
    drucker.setPageLayout(QPageLayout(QPageSize(papier, QPageSize::Millimeter),
                                      quer ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // After the layout, which would reset it.
    drucker.setFullPage(true);
    drucker.setDocName(dokument.titel);
    drucker.setCreator(QStringLiteral("TEVANO Fuhrpark 2"));
}

TBerichtsvorschau::TBerichtsvorschau(Berichtsdokument dokument, QWidget* parent)
    : QPrintPreviewDialog(parent), dokument_(std::move(dokument)) {
    setObjectName(QStringLiteral("TBerichtsvorschau"));
    setWindowTitle(QStringLiteral("Vorschau - ") + dokument_.titel);
    // Done before the first paintRequested, so the preview starts with the document's page size.
    druckerEinrichten(*printer(), dokument_);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* drucker) {
        QPainter maler(drucker);
        seitenMalen(dokument_, maler, *drucker);
    });
}

QtBerichtsausgabe::QtBerichtsausgabe(Dialogdienst& dialoge, QWidget* elternfenster)
    : dialoge_(dialoge), eltern_(elternfenster) {}

int QtBerichtsausgabe::dialogZeigen(QDialog& dialog) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int ergebnis = dialog.exec();
    QApplication::restoreOverrideCursor();
    return ergebnis;
}

int QtBerichtsausgabe::druckdialogZeigen(QDialog& dialog, QPrinter& drucker) {
    int ergebnis = QDialog::Rejected;
    {
        // Ends with the block, before the chosen file is noted.
        const Arbeitsordner ordner(ordner_->start());
        ergebnis = dialogZeigen(dialog);
    }
    // Printing on paper or cancelling leaves the remembered folder as it was.
    if (ergebnis == QDialog::Accepted && drucker.outputFormat() == QPrinter::PdfFormat)
        ordner_->merken(drucker.outputFileName());
    return ergebnis;
}

void QtBerichtsausgabe::vorschau(const Berichtsjob& job) {
    // The preview belongs to the window whose print button was pressed and
    // is as large as the main window allows.
    TBerichtsvorschau vorschau(job.setzen(), fragendesFenster(eltern_));
    // eltern_ is a QPointer and turns null when its window is destroyed.
    if (eltern_)
        vorschau.resize(eltern_->window()->size() * 0.9);
    // Printing from the preview opens the print dialog inside it.
    druckdialogZeigen(vorschau, *vorschau.printer());
}

void QtBerichtsausgabe::drucken(const Berichtsjob& job, bool druckoptionenZeigen) {
    // Laid out before a dialog opens, so a report that cannot be set fails at once.
    const Berichtsdokument dokument = job.setzen();
    QPrinter drucker(QPrinter::HighResolution);
    druckerEinrichten(drucker, dokument);
    if (druckoptionenZeigen) {
        const QString start = ordner_->start();
        const Arbeitsordner vorschlag(start);
        QPrintDialog dialog(&drucker, fragendesFenster(eltern_));
        dialog.setWindowTitle(QStringLiteral("Drucken - ") + dokument.titel);
        // Qt proposes a folder inside the home folder only; the remembered
        // one may lie elsewhere.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        // The line edit belongs to Qt's dialog and may not exist. Just the folder is exchanged:
        // with /data as start, /home/x/print.pdf becomes /data/print.pdf.
        if (name && drucker.outputFileName().isEmpty() && !name->text().isEmpty())
            name->setText(QDir(start).absolutePath() + QLatin1Char('/') +
                          QFileInfo(name->text()).fileName());
        if (druckdialogZeigen(dialog, drucker) != QDialog::Accepted)
            return;
    }
    // After the dialog, so that its choices are in place, and before begin(), because a printer's
    // setup cannot be freely changed while it is painted on.
    druckerVorbereiten(drucker);
    // Declared after drucker and so destroyed before it; a painter must not outlive its device.
    QPainter maler;
    if (!maler.begin(&drucker))
        throw Berichtsfehler(
            QStringLiteral("Der Drucker \"%1\" kann nicht angesprochen werden; der Bericht "
                           "\"%2\" wurde nicht gedruckt.")
                .arg(drucker.printerName().isEmpty() ? drucker.outputFileName()
                                                     : drucker.printerName(),
                     dokument.titel));
    seitenMalen(dokument, maler, drucker);
    maler.end();
}

void QtBerichtsausgabe::designer(const Berichtsjob& job) {
    // A project error is reported, yet the designer still opens.
    if (!job.projektfehler.isEmpty())
        dialoge_.fehler(job.projektfehler);
    TBerichtsdesigner fenster(job, dialoge_, fragendesFenster(eltern_));
    if (eltern_)
        fenster.resize(eltern_->window()->size() * 0.95);
    dialogZeigen(fenster);
}
