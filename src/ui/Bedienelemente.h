#pragma once

// Small builders for the controls every window repeats: a named label and a
// text-only tool button with caption and hint.

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

QLabel* beschriftung(const QString& text, const QString& objektname, QWidget* parent);
QToolButton* werkzeugknopf(const QString& objektname, const QString& text, const QString& hinweis,
                           QWidget* parent);
