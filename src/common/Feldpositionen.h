#pragma once

// Stored column layouts of the list grids (per workstation, in the private
// database) and sorting a grid by a click on a column title.

#include <QHash>
#include <QString>
#include <functional>

class Dataset;
class Dialogdienst;
namespace fb {
class Connection;
}

// What a layout needs from a grid: the widths of the columns that show the
// fields. Implemented by the grid widget; tests use a plain map.
class GridSpalten {
public:
    virtual ~GridSpalten() = default;
    // Width of the column that shows the field, -1 when there is none.
    virtual int spaltenbreite(const QString& feldname) const = 0;
    virtual void setSpaltenbreite(const QString& feldname, int breite) = 0;
};

// The grids of the program by layout key ("Main", "Dispo", "VarKosten",
// "Schaden", "Termin", "Fahrer", "DispoFF", "Fuhrpkkst"). Windows register
// their grid when they create it.
class Feldpositionen {
public:
    // ZQueryVar: the work query the routines use on the private connection.
    Feldpositionen(Dataset& ZQueryVar, fb::Connection& ZConPrv);

    void registrieren(const QString& schluessel, Dataset* ds, GridSpalten* grid);
    void abmelden(const QString& schluessel);
    static bool istSchluessel(const QString& schluessel);

    // Key "Leeren" deletes every stored layout of the workstation.
    void FeldpositionenSpeichern(const QString& schluessel);
    void FeldpositionenLaden(const QString& schluessel);
    bool FeldpositionenLoeschen(const QString& schluessel);

    // Set by the reset of all layouts; right clicks then ask nothing.
    bool AnsichtenZurueckgesetzt = false;

private:
    struct Eintrag {
        Dataset* ds = nullptr;
        GridSpalten* grid = nullptr;
    };
    Dataset& var_;
    fb::Connection& prv_;
    QHash<QString, Eintrag> grids_;
};

// Whether a right click on a grid with a layout key offers to store the
// layout (message 4, which the window asks): not once the layouts were reset
// in this run.
bool FeldpositionenSpeichernAnbieten(const Feldpositionen& layouts);

// The answer to that offer: stores the layout when the user confirmed it and
// the offer still stands. A database error is shown through the dialog
// service.
void FeldpositionenBeiRechtsklick(Feldpositionen& layouts, const QString& schluessel,
                                  bool speichernBestaetigt, Dialogdienst& dialoge);

// Re-sorts a dataset by one field: the part of its statement's first line
// before "ORDER BY" followed by "ORDER BY field ASC|DESC". Without "ORDER BY"
// shows message 10000 + "U_DBGridSort" (through meldung) and keeps the
// statement. The dataset is reopened in every case.
void U_DBGridSort(Dataset& ds, const QString& feldname, bool aufsteigend,
                  const std::function<void(const QString&)>& fehlermeldung = {});

// A click on the title of the column showing feldname: the column titles are
// the display labels of the dataset's fields; the marked one starts with
// "▲ " or "▼ ". Without a marked column nothing happens.
void TitelklickSortierung(Dataset& ds, const QString& feldname,
                          const std::function<void(const QString&)>& fehlermeldung = {});
