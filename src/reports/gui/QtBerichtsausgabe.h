#pragma once

// The desktop program's report output: the preview in a print preview
// window (which prints too), the printer with or without the print dialog,
// and the designer window. Every page is drawn by the report engine's
// painter, so preview, paper and PDF look alike.

#include "reports/Berichtsausgabe.h"
#include "ui/Dialogordner.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QWidget>

class Dialogdienst;
class QDialog;
class QPrinter;

// Sets a printer to a laid-out document's page: its size and orientation,
// the whole sheet as the drawing area (the document places everything from
// the paper's corner) and the report's title as the job name.
void druckerEinrichten(QPrinter& drucker, const Berichtsdokument& dokument);

// The preview of one laid-out report. The printer is the preview window's
// own; printing from the preview draws the same document again.
class TBerichtsvorschau : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit TBerichtsvorschau(Berichtsdokument dokument, QWidget* parent = nullptr);
    const Berichtsdokument& dokument() const { return dokument_; }

private:
    Berichtsdokument dokument_;
};

class QtBerichtsausgabe : public Berichtsausgabe {
public:
    explicit QtBerichtsausgabe(Dialogdienst& dialoge, QWidget* elternfenster = nullptr);
    void setElternfenster(QWidget* w) { eltern_ = w; }
    // The print dialog proposes its file in this folder and notes the one
    // printed to; without one, in the documents folder.
    void setDialogordner(Dialogordner* ordner) { ordner_ = ordner ? ordner : &eigenerOrdner_; }

    // Errors (a report that cannot be laid out, a printer that does not
    // start) are thrown as Berichtsfehler; the caller shows them.
    void vorschau(const Berichtsjob& job) override;
    void drucken(const Berichtsjob& job, bool druckoptionenZeigen) override;
    void designer(const Berichtsjob& job) override;

protected:
    // Shows a dialog modally with the normal cursor (a report button runs
    // under the wait cursor) and returns its result. The photo tour and
    // tests take the dialog from here.
    virtual int dialogZeigen(QDialog& dialog);
    // The printer just before it is drawn on, after the print dialog.
    virtual void druckerVorbereiten(QPrinter&) {}

private:
    // Shows a preview or print dialog with its file proposal in the dialog
    // folder; notes the folder of a file the printer then writes to.
    int druckdialogZeigen(QDialog& dialog, QPrinter& drucker);

    Dialogdienst& dialoge_;
    QPointer<QWidget> eltern_;
    Dialogordner eigenerOrdner_;
    Dialogordner* ordner_ = &eigenerOrdner_;
};
