#pragma once

// The report designer: edits a report project on the data of the job it was
// opened with. Page setup, header and footer lines, the card block, the
// list's columns and the closing lines; the fields and variables of the
// report to insert into texts with a double click; a live preview of the
// edited project; saving into the working folder, opening another project
// file and going back to the delivered default.

#include "reports/Berichtsausgabe.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class Dialogdienst;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class TBerichtsdesigner : public QDialog {
    Q_OBJECT
public:
    TBerichtsdesigner(const Berichtsjob& job, Dialogdienst& dialoge, QWidget* parent = nullptr);
    ~TBerichtsdesigner() override;

    // The project as edited and as last saved (or opened with).
    const Berichtsprojekt& projekt() const { return projekt_; }
    bool geaendert() const { return !(projekt_ == gespeichert_); }
    // Where "Speichern" writes.
    const QString& speicherpfad() const { return job_.speicherpfad; }

    // "Speichern", "Öffnen…" (file from the dialog service), "Standard
    // wiederherstellen". False when nothing was saved or loaded.
    bool speichern();
    bool oeffnen();
    bool standardWiederherstellen();
    // Replaces the edited project (the editors follow).
    void projektSetzen(const Berichtsprojekt& p);

    // The live preview: lays out the edited project now (otherwise a short
    // moment after the last edit) and draws the chosen page.
    void vorschauAktualisieren();
    const QImage& vorschaubild() const { return vorschaubild_; }
    int vorschauseiten() const { return vorschauseiten_; }
    // The page the preview shows, counted from 1.
    void setVorschauseite(int seite);

    // Closing with unsaved changes asks whether to save them; Abbrechen
    // stays in the designer and writes nothing.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Editoren;

    QWidget* seiteAufbauen();
    QWidget* felderAufbauen();
    QWidget* vorschauAufbauen();
    void seiteLaden();
    void bearbeitet();
    void einfuegen(QTreeWidgetItem* eintrag);
    void merkeTextfeld(QWidget* alt, QWidget* neu);
    bool schliessenErlaubt();
    void zustandZeigen();

    Berichtsjob job_;
    Dialogdienst& dialoge_;
    Berichtsprojekt projekt_;
    Berichtsprojekt gespeichert_;
    bool laden_ = false;

    std::unique_ptr<Editoren> editoren_;
    QComboBox* seitenformat_ = nullptr;
    QCheckBox* querformat_ = nullptr;
    QDoubleSpinBox* raender_[4] = {};
    QLineEdit* titel_ = nullptr;
    QDoubleSpinBox* listenschrift_ = nullptr;
    QComboBox* gruppenfeld_ = nullptr;
    QLineEdit* gruppentitel_ = nullptr;
    QLineEdit* summentitel_ = nullptr;
    QDoubleSpinBox* grafikhoehe_ = nullptr;
    QTreeWidget* felder_ = nullptr;
    QScrollArea* vorschauflaeche_ = nullptr;
    QLabel* vorschau_ = nullptr;
    QSpinBox* vorschauseite_ = nullptr;
    QLabel* seitenzahl_ = nullptr;
    QLabel* zustand_ = nullptr;
    QTimer* vorschauTakt_ = nullptr;
    QPointer<QLineEdit> letztesTextfeld_;

    QImage vorschaubild_;
    int vorschauseiten_ = 0;
};
