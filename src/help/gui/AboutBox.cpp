/*
 * Builds the about box: program and library versions, the connection in use with its database
 * paths, and the licences as HTML. The constructor fills everything once, including a query to the
 * server, so nothing is refreshed while the box is open. A click on a licence link leads to
 * lizenztextZeigen, which reads the file and shows it in a second modal window. Errors while
 * reading the server version appear in its row, those of a licence file in a message.
 */
#include "help/gui/AboutBox.h"

#include "base/Dateilesen.h"
#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Programmversion.h"
#include "fb/Firebird.h"
#include "help/Lizenzen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

QString Modusname(Verbindungsmodus modus) {
    switch (modus) {
    case Verbindungsmodus::LokalU:
        return QStringLiteral("LOKAL/U");
    case Verbindungsmodus::LokalC:
        return QStringLiteral("LOKAL/C");
    case Verbindungsmodus::LokalP:
        return QStringLiteral("LOKAL/P");
    case Verbindungsmodus::Server:
        return QStringLiteral("Server");
    }
    // Reached by a value that has no case above. Without a default label the compiler can warn
    // when a new mode is not handled.
    return {};
}

namespace {

// Makes a value label for the form. The object name lets the label be found with findChild, and
// the parent owns it.
QLabel* wert(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line each: a wrapped path or version is cut off by the form's row
    // height, and a path is copied more easily whole.
    l->setWordWrap(false);
    return l;
}

// Every text from the table is escaped, because the result is parsed as HTML: a "&" or "<" in a
// licence name would otherwise be read as markup.
QString lizenzenHtml() {
    QString h;
    h += QStringLiteral("<p>TEVANO Fuhrpark 2 verwendet die folgenden freien Bibliotheken. "
                        "Ihre vollständigen Lizenztexte liegen den Paketen bei.</p>");
    for (const Bibliothekslizenz& b : Bibliothekslizenzen()) {
        h += QStringLiteral("<p><b>") + b.name.toHtmlEscaped();
        if (!b.version.isEmpty())
            h += QLatin1Char(' ') + b.version.toHtmlEscaped();
        h += QStringLiteral("</b><br>Lizenz: ") + b.lizenz.toHtmlEscaped() +
             QStringLiteral("<br>") + b.hinweis.toHtmlEscaped() + QStringLiteral("<br>");
        const QString datei = Lizenzdatei(b);
        // Without the file on this machine the entry names the package instead of offering a link
        // that leads nowhere.
        if (datei.isEmpty())
            h += QStringLiteral("Vollständiger Text: im Paket %1 (nicht installiert)")
                     .arg(b.paket.toHtmlEscaped());
        else
            h += QStringLiteral("Vollständiger Text: <a href=\"%1\">%2</a>")
                     .arg(QUrl::fromLocalFile(datei).toString().toHtmlEscaped(),
                          datei.toHtmlEscaped());
        h += QStringLiteral("</p>");
    }
    return h;
}

} // namespace

TAboutBox::TAboutBox(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dialoge_(dienste.dialoge) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Über TEVANO Fuhrpark 2"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 560);

    auto* v = new QVBoxLayout(this);
    auto* titel = new QLabel(QStringLiteral("TEVANO Fuhrpark 2"), this);
    titel->setObjectName(QStringLiteral("LblProgramm"));
    QFont f = titel->font();
    // Relative to the desktop's font, so the title grows with it: 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titel->setFont(f);
    v->addWidget(titel);
    v->addWidget(new QLabel(QStringLiteral("Fuhrparkverwaltung"), this));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(QStringLiteral("Version:"),
                 wert(QStringLiteral("LblVersion"), Programmversion(), this));
    form->addRow(QStringLiteral("Erstellt am:"),
                 wert(QStringLiteral("LblErstellt"), Erstellungsdatum(), this));
    // qVersion() is the Qt library loaded now, QT_VERSION_STR the one compiled against. Qt is a
    // shared library and may be replaced, so the second is added when the two differ.
    QString qt = QString::fromLatin1(qVersion());
    if (qt != QLatin1String(QT_VERSION_STR))
        qt += QStringLiteral(" (übersetzt mit %1)").arg(QLatin1String(QT_VERSION_STR));
    form->addRow(QStringLiteral("Qt:"), wert(QStringLiteral("LblQtVersion"), qt, this));
    form->addRow(QStringLiteral("Firebird-Client:"),
                 wert(QStringLiteral("LblFirebirdClient"), fb::clientVersion(), this));
    QString server;
    // An unreachable server must not keep the box from opening, as its other rows are still useful
    // then. The error's text takes the place of the version. Only fb::Error is handled here; any
    // other exception leaves the constructor.
    try {
        server = fb::serverVersion(dienste.dm.ZConMain());
    } catch (const fb::Error& e) {
        qCWarning(lcOberflaeche) << "about box: server version not read:" << e.text();
        server = QStringLiteral("nicht ermittelbar (") + e.text() + QLatin1Char(')');
    }
    form->addRow(QStringLiteral("Firebird-Server:"),
                 wert(QStringLiteral("LblFirebirdServer"), server, this));
    const Datenbankorte& orte = dienste.dm.orte();
    QString modus = Modusname(orte.modus);
    // The server's name is added in server mode only, as "Server (name)"; in a local mode it is
    // left out even when one is set.
    if (orte.modus == Verbindungsmodus::Server && !orte.server.isEmpty())
        modus += QStringLiteral(" (") + orte.server + QLatin1Char(')');
    form->addRow(QStringLiteral("Modus:"), wert(QStringLiteral("LblModus"), modus, this));
    form->addRow(QStringLiteral("Hauptdatenbank:"),
                 wert(QStringLiteral("LblHauptdatenbank"),
                      QDir::toNativeSeparators(orte.hauptdatenbank), this));
    form->addRow(QStringLiteral("Private Datenbank:"),
                 wert(QStringLiteral("LblPrivatdatenbank"),
                      QDir::toNativeSeparators(orte.privatdatenbank), this));
    v->addLayout(form);

    auto* lizenzenTitel =
        new QLabel(QStringLiteral("Lizenzen der mitgelieferten Bibliotheken:"), this);
    v->addWidget(lizenzenTitel);
    auto* lizenzen = new QTextBrowser(this);
    lizenzen->setObjectName(QStringLiteral("MemoLizenzen"));
    // A full text opens here, not in whatever program the desktop picks.
    lizenzen->setOpenLinks(false);
    // anchorClicked is emitted even with setOpenLinks(false), and the browser itself stays on the
    // list.
    connect(lizenzen, &QTextBrowser::anchorClicked, this, &TAboutBox::lizenztextZeigen);
    lizenzen->setHtml(lizenzenHtml());
    // The stretch of 1 gives the extra height of a larger window to the licences, while the form
    // keeps its size.
    v->addWidget(lizenzen, 1);

    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    // A button with AcceptRole makes the button box emit accepted, so OK needs no connection of
    // its own.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(knoepfe);
}

// Undoes the QUrl::fromLocalFile of lizenzenHtml, which gives the plain path back even where the
// URL had to encode characters.
void TAboutBox::lizenztextZeigen(const QUrl& datei) {
    const QString pfad = datei.toLocalFile();
    QString fehler;
    const auto inhalt = DateiLesen(pfad, Dateiart::Lizenztext, &fehler);
    // DateiLesen has put the reason into fehler; no window is opened.
    if (!inhalt) {
        dialoge_.fehler(fehler);
        return;
    }
    // The window lives on the stack, which works because exec() returns only once it is closed.
    // Its widgets are its children and go with it. For the same reason a change to show() would
    // destroy it at once.
    QDialog fenster(this);
    fenster.setObjectName(QStringLiteral("Lizenztext"));
    fenster.setWindowTitle(QStringLiteral("Lizenztext"));
    fenster.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    fenster.resize(720, 560);
    auto* v = new QVBoxLayout(&fenster);
    // Bytes that are not valid UTF-8 turn into replacement characters, and the rest of the text
    // stays readable.
    auto* text = new QPlainTextEdit(QString::fromUtf8(*inhalt), &fenster);
    text->setObjectName(QStringLiteral("MemoLizenztext"));
    text->setReadOnly(true);
    // Licence texts come with their own line breaks and indents, which wrapping would disturb;
    // long lines scroll sideways.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(new QLabel(QDir::toNativeSeparators(pfad), &fenster));
    v->addWidget(text, 1);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, &fenster);
    knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // The Close button has the reject role, so rejected is the signal to connect; accepted would
    // never come.
    connect(knoepfe, &QDialogButtonBox::rejected, &fenster, &QDialog::reject);
    v->addWidget(knoepfe);
    fenster.exec();
}
