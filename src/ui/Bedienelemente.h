#pragma once

// Small builders for the controls every window repeats: a named label and a
// text-only tool button with caption and hint.

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

QLabel* beschriftung(const QString& text, const QString& objektname, QWidget* parent);
// A label in the bold form of its font: the heading of a group of fields.
QLabel* fetteBeschriftung(const QString& text, QWidget* parent);
QToolButton* werkzeugknopf(const QString& objektname, const QString& text, const QString& hinweis,
                           QWidget* parent);

// The width a line edit needs to show muster whole, in its own font: the
// text plus what the style, the edit's margins and its buttons take.
int feldbreite(const QLineEdit* feld, const QString& muster);
// Makes the line edit at least that wide.
void mindestbreiteFuer(QLineEdit* feld, const QString& muster);
