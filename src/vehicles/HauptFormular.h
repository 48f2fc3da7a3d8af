/*
 * Declares the main window, a frame around the database connections and a status label.
 */
#pragma once

#include <QMainWindow>

class QLabel;
struct Datenbankverbindungen;

// The main window of the program.
class THauptFormular : public QMainWindow {
    Q_OBJECT
public:
    explicit THauptFormular(Datenbankverbindungen& db, QWidget* parent = nullptr);

private:
    // Held by reference, so the connections must outlive the window.
    Datenbankverbindungen& db_;
    QLabel* PanMessages = nullptr;
};
