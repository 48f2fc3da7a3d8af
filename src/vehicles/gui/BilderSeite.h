#pragma once

// Sub-page "Bilder" of the vehicle's master data: the pictures attached to
// the current vehicle (only their paths are stored) in a user-defined
// order, and a preview of the marked or newly chosen picture.

#include "ui/Anhangseite.h"

#include <QImage>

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

class BilderSeite : public Anhangseite {
    Q_OBJECT
public:
    explicit BilderSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // Shows the picture file in the preview; false when it is missing (with
    // message 17) or cannot be read.
    bool BildAnzeigen(const QString& pfad);

    // Chooses a picture and shows it; "Bild&pfad in Datenbank" stores it.
    void neu() override;
    void pfadSpeichern();

    // The full path of a picture chosen with "&Neu" and not stored yet.
    const QString& vorgemerkterPfad() const { return vorgemerkt_; }

protected:
    // The preview and the picture chosen but not stored are dropped,
    // except while a picture is being stored.
    void listeGefolgt(bool hatBilder, bool darfAendern) override;
    void geloescht() override;
    void markiertesZeigen() override;

private:
    void vorschauLeeren();

    bool speichernLaeuft_ = false;
    QString vorgemerkt_;
    Bildvorschau* vorschau_ = nullptr;
    QLabel* titel_ = nullptr;
    QToolButton* inTabelle_ = nullptr;
};
