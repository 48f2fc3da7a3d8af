/*
 * Shows a vehicle's pictures as a list beside a preview and stores new ones by path. Choosing a
 * file with neu only previews it and keeps its path in vorgemerkt_; pfadSpeichern later writes
 * that path, refreshes the list and looks up the new row. Marked rows and newly chosen files both
 * go through BildAnzeigen, which feeds the preview and the title. When the list changes,
 * listeGefolgt drops the preview and the chosen path, unless speichernLaeuft_ says that a store is
 * under way.
 */
#include "vehicles/gui/BilderSeite.h"

#include "base/Dateilesen.h"
#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Sortierung.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "vehicles/Zuordnungen.h"
#include "vehicles/gui/Zuordnungsdialoge.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No catalogue text exists for a picture path that is too long.
const QString kBildpfadZuLang = QString::fromUtf8(
    "Der Datenpfad zu diesem Bild ist zu lang (> 255 Zeichen) und kann nicht in der Datenbank "
    "gespeichert werden\r\rTIP: Speichern Sie Ihre Bilder in einem nicht so tief verschachtelten "
    "Verzeichnis.");

// Whether a reader for pictures with this extension is installed.
bool bildartLesbar(const QString& endung) {
    // Qt lists its formats in lower case, so the extension is lowered first. Two spellings are
    // also looked up under their twin: "TIF" becomes "tif" and passes when only "tiff" is listed.
    const QByteArray art = endung.toLower().toLatin1();
    const QList<QByteArray> arten = QImageReader::supportedImageFormats();
    return arten.contains(art) || (art == "tif" && arten.contains("tiff")) ||
           (art == "jpeg" && arten.contains("jpg"));
}

} // namespace

// ---------------------------------------------------------------------------
// Bildvorschau

Bildvorschau::Bildvorschau(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Only keeps the picture and asks for a repaint. The scaling is worked out anew at each painting,
// so a resized area fits the picture again without another call.
void Bildvorschau::setBild(const QImage& bild, bool strecken) {
    bild_ = bild;
    strecken_ = strecken;
    update();
}

void Bildvorschau::leeren() {
    bild_ = QImage();
    update();
}

// The one place where size and position are worked out; paintEvent draws into exactly this
// rectangle.
QRect Bildvorschau::bildRechteck() const {
    if (bild_.isNull())
        return {};
    QSize groesse = bild_.size();
    // Stretching may enlarge or reduce, otherwise the picture is only reduced. In an area of 400 x
    // 300, a picture of 800 x 400 becomes 400 x 200 either way, while one of 100 x 50 grows to 400
    // x 200 only when stretched.
    if (strecken_ || groesse.width() > width() || groesse.height() > height())
        groesse.scale(size(), Qt::KeepAspectRatio);
    // Centred on the area's centre pixel, whatever the parity of the sizes.
    const QPoint mitte = rect().center();
    // For an area of 400 x 300 the centre pixel is (199, 149). A picture of 400 x 200 then starts
    // at x = 199 - 199 = 0 and y = 149 - 99 = 50, which leaves 50 rows free above and below.
    return {QPoint(mitte.x() - (groesse.width() - 1) / 2, mitte.y() - (groesse.height() - 1) / 2),
            groesse};
}

void Bildvorschau::paintEvent(QPaintEvent*) {
    if (bild_.isNull())
        return;
    QPainter p(this);
    // The picture is scaled while it is drawn, and without this hint the result would look jagged.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(bildRechteck(), bild_);
}

// ---------------------------------------------------------------------------
// BilderSeite

namespace {

// Describes this page to the base class. The values are matched to the fields by position, so
// their order must follow Anhangart. Rights and dataset are given as member pointers, which need
// no object until the page uses them.
Anhangart bilderart() {
    return {
        QStringLiteral("TabSheetBilder"),
        &Arbeitsplatzrechte::BilderSehen,
        &Arbeitsplatzrechte::BilderAendern,
        &TDataModuleFuhrpark::ZQueryBilder,
        Sortierliste::Bilder,
        "picture",
        {"SpeedBtnBildNeu", QStringLiteral("&Neu"),
         QStringLiteral("Laden Sie ein neues Bild zu diesem Fahrzeug"), true, false},
        {"SpeedBtnBildAendern", QStringLiteral("&Speichern"),
         QString::fromUtf8("Speichern Sie Änderungen der Zuordnungsdaten des markierten Bildes")},
        {"SpeedBtnBildLoeschen", QString::fromUtf8("L&öschen"),
         QString::fromUtf8(
             "Löschen Sie nach einer Sicherheitsabfrage die Bildzuordnung zu diesem Fahrzeug")},
        {"SpeedBtnBildoeffnen", QStringLiteral("Bild &zeigen"),
         QStringLiteral("Zeigt das in der Tabelle markierte Bild"), false, true},
        {"SpeedBtnBildauf", QString(),
         QStringLiteral("Markiertes Bild in der Tabelle eine Zeile nach oben sortieren")},
        {"SpeedBtnBildab", QString(),
         QStringLiteral("Markiertes Bild in der Tabelle eine Zeile nach unten sortieren")},
        "DBGridBildinformationen",
        QStringLiteral("ANGELEGT AM"),
        21,
        26,
        16,
        lcFahrzeuge,
        [](Dataset& d) { ZuordnungslisteSpeichern(d, "picture"); },
    };
}

} // namespace

BilderSeite::BilderSeite(const Fensterdienste& dienste, QWidget* parent)
    : Anhangseite(dienste, bilderart(), parent) {
    inTabelle_ = werkzeugknopf(
        QStringLiteral("SpeedBtnBildInTabelleSpeichern"), QStringLiteral("Bild&pfad in Datenbank"),
        QStringLiteral("Speichert den Datenpfad des neuen Bildes zum aktuellen Fahrzeug"), this);
    // After "Bild &zeigen", before the stretch.
    leiste_->insertWidget(4, inTabelle_);
    // Qt's tab order follows the creation of the widgets, not their place in the layout, so the
    // inserted button has to be put behind its neighbour by hand.
    QWidget::setTabOrder(oeffnenKnopf(), inTabelle_);
    titel_ = new QLabel(this);
    titel_->setObjectName(QStringLiteral("LblBildOben"));
    leiste_->addWidget(titel_);
    connect(inTabelle_, &QToolButton::clicked, this, &BilderSeite::pfadSpeichern);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("SplitterBild"));
    splitter->setChildrenCollapsible(false);
    vorschau_ = new Bildvorschau(splitter);
    vorschau_->setObjectName(QStringLiteral("ImgBild"));
    splitter->addWidget(listenbereich_);
    splitter->addWidget(vorschau_);
    // Extra width goes to the preview alone; the list keeps its width when the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 600});
    static_cast<QVBoxLayout*>(layout())->addWidget(splitter, 1);
    // Comes last because listeGefolgt uses the preview, the title and the button, which are null
    // until the lines above have made them. The base constructor could not do this itself, as
    // overrides of this class are not yet reachable there.
    listeGeaendert();
}

// Drops the chosen path along with the picture, so pfadSpeichern answers with message 19 until a
// new file is chosen.
void BilderSeite::vorschauLeeren() {
    vorschau_->leeren();
    titel_->clear();
    vorgemerkt_.clear();
}

void BilderSeite::listeGefolgt(bool hatBilder, bool darfAendern) {
    if (!speichernLaeuft_)
        vorschauLeeren();
    inTabelle_->setEnabled(hatBilder && darfAendern);
}

bool BilderSeite::BildAnzeigen(const QString& pfad) {
    try {
        const QString endung = QFileInfo(pfad).suffix();
        // Bitmaps are shown at natural size and all other types are stretched to the area. The
        // case of the extension does not matter: "PLAN.BMP" is a bitmap too.
        const bool strecken = endung.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0;
        titel_->setText(QStringLiteral("Lade Bild.."));
        if (!QFileInfo::exists(pfad)) {
            titel_->clear();
            dienste_.dialoge.fehler(Meldung(17));
            return false;
        }
        // A device or a huge file in the picture's place is not read.
        QString grund;
        if (!DateiLesbar(pfad, Dateiart::Bild, &grund)) {
            vorschau_->leeren();
            titel_->clear();
            dienste_.dialoge.fehler(Meldung(17) + QLatin1Char('\r') + grund);
            return false;
        }
        QImageReader leser(pfad);
        // Has to be set before read: it applies the orientation stored in the file, so that photos
        // taken sideways appear upright.
        leser.setAutoTransform(true);
        // The type counts as unknown only when neither the content nor the extension has a reader.
        // A damaged ".png" therefore passes here and fails at read below.
        if (!leser.canRead() && !bildartLesbar(endung)) {
            // No reader for this kind of picture: the user learns which file.
            qCWarning(lcOberflaeche) << "no reader for the picture type:" << pfad;
            vorschau_->leeren();
            titel_->clear();
            dienste_.dialoge.information(keinProgrammText(pfad));
            return false;
        }
        const QImage bild = leser.read();
        if (bild.isNull()) {
            // Not a picture this program can read: nothing is shown.
            qCWarning(lcOberflaeche) << "picture not readable:" << pfad << leser.errorString();
            vorschau_->leeren();
            titel_->clear();
            return false;
        }
        vorschau_->setBild(bild, strecken);
        titel_->setText(Dateiname(pfad));
        return true;
    } catch (const std::exception& f) {
        qCWarning(lcOberflaeche) << "showing a picture:" << f.what();
        return false;
    }
}

void BilderSeite::neu() {
    if (!darfAendern())
        return;
    const QString datei = bildWaehlen(dienste_.dialoge);
    // An empty answer also gives up a file chosen earlier, so nothing is left to be stored.
    if (datei.isEmpty()) {
        vorgemerkt_.clear();
    } else {
        try {
            vorgemerkt_ = datei;
            BildAnzeigen(datei);
            // listeGefolgt disables this button for a vehicle without pictures. Unless the choice
            // enabled it here, such a vehicle could never get its first one.
            inTabelle_->setEnabled(true);
        } catch (const std::exception& f) {
            qCWarning(lcOberflaeche) << "loading a new picture:" << f.what();
            dienste_.dialoge.fehler(Meldung(22));
        }
    }
    programmverzeichnisSetzen(dienste_.werte());
}

void BilderSeite::pfadSpeichern() {
    if (!darfAendern())
        return;
    Dialogdienst& dialoge = dienste_.dialoge;
    // A path of exactly 255 characters is still accepted; one of 256 is refused before the
    // database is asked.
    if (vorgemerkt_.size() > kMaxZuordnungspfad) {
        dialoge.warnung(kBildpfadZuLang);
        return;
    }
    if (vorgemerkt_.isEmpty()) {
        dialoge.information(Meldung(19));
        return;
    }
    // The refresh below must not take the preview and the chosen path.
    speichernLaeuft_ = true;
    // Resets the flag on every way out, early returns and exceptions included. A flag left set
    // would keep listeGefolgt from ever clearing the preview again.
    struct Ende {
        bool& laeuft;
        ~Ende() { laeuft = false; }
    } ende{speichernLaeuft_};
    TDataModuleFuhrpark& dm = dienste_.dm;
    const QString kennzeichen = dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    int schluessel = 0;
    try {
        if (ZuordnungVorhanden(dm.ZConMain(), Zuordnungsart::Bild, kennzeichen, vorgemerkt_)) {
            dialoge.warnung(Meldung(18));
            return;
        }
        schluessel = ZuordnungEintragen(dm.ZConMain(), Zuordnungsart::Bild, kennzeichen,
                                        vorgemerkt_, QDate::currentDate());
        // The refresh must follow the insert and precede the search below, or the new key would
        // not be in the list yet.
        dm.ZQueryBilder.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "storing a picture:" << f.text();
        dialoge.fehler(Meldung(18));
        return;
    }
    try {
        // The key returned by the insert is the row's SORTIERUNG, so it finds the new row. The
        // path is already stored by now, so a failure here is only logged.
        dm.ZQueryBilder.suchen(QStringLiteral("SORTIERUNG"), schluessel);
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "marking the new picture:" << f.text();
    }
}

// Keeps the preview from showing a picture whose row has just been deleted: with rows left it is
// shown anew, otherwise it is emptied.
void BilderSeite::geloescht() {
    if (hatEintraege())
        zeigen();
    else
        vorschauLeeren();
}

// A database error while reading the path is only logged and leaves the preview as it is. An empty
// path counts as a missing file and ends in message 17 from BildAnzeigen.
void BilderSeite::markiertesZeigen() {
    QString pfad;
    try {
        pfad = liste().text(QStringLiteral("BILDPFAD"));
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "reading a picture path:" << f.text();
        return;
    }
    BildAnzeigen(pfad);
}
