#pragma once

// "Erste Schritte": the help text Hilfe.rtf, shown and editable. The
// installation's saved copy in the public "Tevano" folder is shown when
// there is one, else the copy that ships with the program; saving always
// writes the installation's copy.

#include "help/Rtfdokument.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTextDocument;
class QTextEdit;
class QToolButton;

// The help text in a QTextDocument and back; lists become QTextLists.
void rtfInDokument(const RtfDokument& rtf, QTextDocument& dokument);
RtfDokument rtfAusDokument(const QTextDocument& dokument);

class THilfeFormular : public QDialog {
    Q_OBJECT
public:
    explicit THilfeFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // Reads the text afresh and shows the window modally (exec()).
    int zeigen();
    // Reads the text from wherever it is now found; false after a message.
    bool laden();
    // Writes the installation's copy; false after a German error message,
    // with the edited text still in the window.
    bool speichern();

    // The file the text was read from or last saved to.
    QString datei() const { return datei_; }

public slots:
    void reject() override; // asks about unsaved changes

private:
    void formatAnzeigen();
    void liste(bool an, int stil);

    Fensterdienste dienste_;
    QTextEdit* editor_ = nullptr;
    QLabel* lblDatei_ = nullptr;
    QToolButton* fett_ = nullptr;
    QToolButton* kursiv_ = nullptr;
    QToolButton* unterstrichen_ = nullptr;
    QToolButton* punkte_ = nullptr;
    QToolButton* nummern_ = nullptr;
    QComboBox* groesse_ = nullptr;
    QString datei_;
};
