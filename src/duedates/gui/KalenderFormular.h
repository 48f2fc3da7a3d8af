#pragma once

// A small month calendar for looking up dates while working on due dates;
// a double click copies the day in the short date format to the clipboard,
// ready to be pasted into a date slot or any other field.

#include <QDialog>

class QCalendarWidget;

class TKalenderFormular : public QDialog {
    Q_OBJECT
public:
    explicit TKalenderFormular(QWidget* parent = nullptr);

    QCalendarWidget* kalender() const { return kalender_; }
    // What a double click does with the calendar's date.
    void datumKopieren();

private:
    QCalendarWidget* kalender_ = nullptr;
};
