#pragma once

// Sub-page "Bilder" of the vehicle's master data: the pictures attached to
// the current vehicle (only their paths are stored) in a user-defined
// order, and a preview of the marked or newly chosen picture.

#include "ui/Fensterseite.h"

#include <QImage>

class DBGrid;
class QLabel;
class QSplitter;
class QToolButton;

// The picture area: centres the picture and keeps its proportions. Stretched
// to the area, or at natural size (reduced only when larger than the area).
class Bildvorschau : public QWidget {
    Q_OBJECT
public:
    explicit Bildvorschau(QWidget* parent = nullptr);
    void setBild(const QImage& bild, bool strecken);
    void leeren();
    const QImage& bild() const { return bild_; }
    bool streckt() const { return strecken_; }
    // Where the picture is drawn in the area; empty without a picture.
    QRect bildRechteck() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage bild_;
    bool strecken_ = true;
};

class BilderSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit BilderSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    // Shows the picture file in the preview; false when it is missing (with
    // message 17) or cannot be read.
    bool BildAnzeigen(const QString& pfad);

    // The buttons' actions.
    void neu();
    void pfadSpeichern();
    void aenderungenSpeichern();
    void loeschen();
    void zeigen();
    void verschieben(bool nachOben);

    // The full path of a picture chosen with "&Neu" and not stored yet.
    const QString& vorgemerkterPfad() const { return vorgemerkt_; }

private:
    void vorschauLeeren();
    bool hatBilder() const;
    // The list changed (another vehicle, another row, a refresh): the
    // preview and the picture chosen but not stored are dropped, except
    // while a picture is being stored; the buttons follow the list.
    void listeGeaendert();

    bool darfAendern_ = true;
    bool speichernLaeuft_ = false;
    QString vorgemerkt_;
    DBGrid* grid_ = nullptr;
    Bildvorschau* vorschau_ = nullptr;
    QLabel* titel_ = nullptr;
    QToolButton *neu_ = nullptr, *aendern_ = nullptr, *loeschen_ = nullptr, *oeffnen_ = nullptr,
                *inTabelle_ = nullptr, *auf_ = nullptr, *ab_ = nullptr;
};
