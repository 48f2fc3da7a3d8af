#pragma once

// The booking dialog: vehicle, period with the date steps, driver and the
// five free fields of one booking. It is made once and reused; the booking
// commands (Buchungsbefehle) fill its lists, call Init and show it. OK and
// "Kopieren" run the checks of the booking operations; only a booking that
// passed them is written into DispositionsStruktur, and the dialog itself
// writes nothing into the database.

#include "disposition/Buchungen.h"
#include "disposition/Dispositionsdaten.h"
#include "ui/Fensterdienste.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

class TDispositionEingabeFormular : public QDialog {
    Q_OBJECT
public:
    TDispositionEingabeFormular(const Fensterdienste& dienste, Dispositionsdaten& daten,
                                QWidget* parent = nullptr);

    // The entries of the vehicle and the driver list ("TEXT [INFO]"); no
    // entry is selected afterwards.
    void fahrzeugeSetzen(const QStringList& eintraege);
    void fahrerSetzen(const QStringList& eintraege);

    // Fills the dialog. The lists must be filled before: the first vehicle
    // entry whose plate part is Kennzeichen and the first driver entry whose
    // name part is Fahrer are selected (none: the selection stays).
    void Init(const QString& Kennzeichen, const QDate& DatumVon, const QDate& DatumBis,
              const QTime& UhrzeitVon, const QTime& UhrzeitBis, const QString& Bemerkung1,
              const QString& Bemerkung2, const QString& Bemerkung3, const QString& Bemerkung4,
              const QString& Bemerkung5, const QString& Fahrer);
    // Init with the fields of a booking record.
    void Init(const TDispositionsdaten& s);

    // The plate the dialog was opened with.
    const QString& AltKennzeichen() const { return altKennzeichen_; }
    // The values remembered when the dialog was last shown.
    const Oeffnungswerte& oeffnungswerte() const { return oeffnung_; }

    // Escape and the close box: asks first when something was entered.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    QWidget* zeitraumAufbauen();
    QLayout* schritteAufbauen(QWidget* zeitraum);
    QWidget* weitereFelderAufbauen();
    void knoepfeAufbauen(QVBoxLayout* v);
    void freifeldnamenLesen();
    void aktivieren();
    void richtungSetzen(bool erhoehen);
    void schritt(Datumsschritt s);
    void zuruecksetzen();
    void bestaetigen();
    void statusLeeren();
    Datumsauswahl auswahl() const;
    void datenSetzen(const QDate& von, const QDate& bis);
    // What the user can change, to tell whether anything was entered.
    QStringList eingabestand() const;

    Fensterdienste dienste_;
    Dispositionsdaten& daten_;
    QString altKennzeichen_;
    Oeffnungswerte oeffnung_;
    QStringList eingabeBeimOeffnen_;
    bool setzt_ = false; // the program sets the pickers, not the user

    QComboBox* kennzeichen_ = nullptr;
    QDateEdit* datumVon_ = nullptr;
    QDateEdit* datumBis_ = nullptr;
    QTimeEdit* uhrzeitVon_ = nullptr;
    QTimeEdit* uhrzeitBis_ = nullptr;
    QGroupBox* modus_ = nullptr;
    QRadioButton* beide_ = nullptr;
    QRadioButton* nurAnfang_ = nullptr;
    QRadioButton* nurEnde_ = nullptr;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* datumModus_ = nullptr;
    QComboBox* fahrer_ = nullptr;
    QLineEdit* bemerkung_[5] = {};
    QLabel* freifeldLabel_[3] = {};
    QPushButton* loeschen_ = nullptr;
    QPushButton* kopieren_ = nullptr;
    QPushButton* abbruch_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* status_ = nullptr;
};
