#pragma once

// The small dialog that asks up to which month an older fixed-cost sum was
// valid. It has no cancel: however it is closed, the shown month counts.

#include <QDate>
#include <QDialog>

class QComboBox;

class TFixkostenMonatFormular : public QDialog {
    Q_OBJECT
public:
    explicit TFixkostenMonatFormular(QWidget* parent = nullptr);

    // Preselects the month of datum, shows the dialog modally and returns
    // the 15th of the month then selected, in the year of datum.
    QDate FixkostenMonatAbfragen(const QDate& datum);
    // The month the list shows (1 to 12).
    int gewaehlterMonat() const;

private:
    QComboBox* monate_ = nullptr;
};
