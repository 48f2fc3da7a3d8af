/*
 * Builds a month calendar dialog with fixed German settings and turns the chosen day into
 * clipboard text. The constructor lays out and wires the calendar; datumKopieren then reads the
 * selected date from it, so the date lives in the widget alone.
 */
#include "duedates/gui/KalenderFormular.h"

#include "base/Format.h"
#include "base/Logging.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

TKalenderFormular::TKalenderFormular(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KalenderFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2 / Kalender"));
    // A dialog frame: no help button, not resizable beyond the calendar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    kalender_ = new QCalendarWidget(this);
    kalender_->setObjectName(QStringLiteral("MonthCalendar"));
    kalender_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    kalender_->setFirstDayOfWeek(Qt::Monday);
    kalender_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    kalender_->setGridVisible(true);
    kalender_->setSelectedDate(QDate::currentDate());
    // The title in navy, its texts white.
    if (auto* titel = kalender_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // qt_calendar_navigationbar is a name Qt uses internally, not a documented one; if the
        // lookup finds nothing, the title just keeps its default look.
        titel->setStyleSheet(
            QStringLiteral("QWidget#qt_calendar_navigationbar { background-color: rgb(0, 0, 128); }"
                           "QToolButton { color: white; background: transparent; }"
                           "QSpinBox { color: white; background: rgb(0, 0, 128); }"));
    }
    v->addWidget(kalender_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // activated comes from a double click and also from Enter on a day, not from a single click,
    // which only moves the selection.
    connect(kalender_, &QCalendarWidget::activated, this, &TKalenderFormular::datumKopieren);
}

void TKalenderFormular::datumKopieren() {
    QClipboard* ablage = QGuiApplication::clipboard();
    if (!ablage) {
        qCWarning(lcTermine) << "calendar: no clipboard to copy the date to";
        return;
    }
    ablage->setText(KurzesDatum(kalender_->selectedDate()));
}
