/*
 * Shows a help text in a rich text editor with a small format toolbar, and turns it into RTF
 * paragraphs and back. laden() finds and reads the file, and rtfInDokument() fills the editor's
 * document from it; speichern() goes the other way through rtfAusDokument(). The document's
 * modified flag ties these together: loading and saving clear it, editing sets it, and reject()
 * asks about saving while it is set. The toolbar follows the cursor through formatAnzeigen(),
 * while its buttons change the text only when the user operates them.
 */
#include "help/gui/HilfeFormular.h"

#include "base/Dialogdienst.h"
#include "help/Hilfetext.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// RTF counts font sizes in half points, so 24 is 12 pt. The constructor gives the editor this
// default size, and rtfAusDokument() falls back to it.
constexpr int kGrundHalbpunkte = 24;

// Styles outside this group count as bullets, both in the toolbar and when the text is turned back
// into RTF paragraphs.
bool nummeriert(QTextListFormat::Style s) {
    return s == QTextListFormat::ListDecimal || s == QTextListFormat::ListLowerAlpha ||
           s == QTextListFormat::ListUpperAlpha || s == QTextListFormat::ListLowerRoman ||
           s == QTextListFormat::ListUpperRoman;
}

QToolButton* knopf(const QString& name, const QString& text, const QString& hinweis,
                   QWidget* parent, bool umschalter = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setCheckable(umschalter);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Replaces the whole content of the document. A list goes on as long as neighbouring paragraphs
// have the same list kind; a plain paragraph or one of the other kind ends it, so numbering starts
// again at 1 afterwards.
void rtfInDokument(const RtfDokument& rtf, QTextDocument& dokument) {
    dokument.clear();
    QTextCursor c(&dokument);
    QTextList* liste = nullptr;
    RtfListe vorige = RtfListe::Keine;
    bool erster = true;
    // A cleared document still has one empty block. The first paragraph takes that block, as
    // inserting one would leave a blank line at the top. Later blocks are inserted with fresh
    // formats, since a plain insertBlock() would inherit the list of the block before.
    for (const RtfAbsatz& a : rtf.absaetze) {
        if (erster)
            c.setBlockFormat(QTextBlockFormat());
        else
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        erster = false;
        if (a.liste == RtfListe::Keine) {
            liste = nullptr;
        } else if (liste && a.liste == vorige) {
            liste->add(c.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(a.liste == RtfListe::Nummern ? QTextListFormat::ListDecimal
                                                     : QTextListFormat::ListDisc);
            liste = c.createList(lf);
        }
        for (const RtfLauf& l : a.laeufe) {
            QTextCharFormat f;
            f.setFontWeight(l.fett ? QFont::Bold : QFont::Normal);
            f.setFontItalic(l.kursiv);
            f.setFontUnderline(l.unterstrichen);
            f.setFontPointSize(l.halbpunkte / 2.0);
            QString t = l.text;
            // A newline passed to insertText() would start a new block and so split the paragraph.
            // The line separator breaks the line within the block, and rtfAusDokument() turns it
            // back into a newline.
            t.replace(QLatin1Char('\n'), QChar::LineSeparator);
            c.insertText(t, f);
        }
        vorige = a.liste;
    }
    // Filling the document marks it as modified, which would make reject() ask about changes the
    // user never made.
    dokument.setModified(false);
}

// Each text block becomes one paragraph, an empty block one without runs, so blank lines survive
// the round trip. An empty document therefore gives one empty paragraph, not none.
RtfDokument rtfAusDokument(const QTextDocument& dokument) {
    RtfDokument d;
    // The size for text that carries none of its own. A font set in pixels reports a point size of
    // -1, in which case the constant is used.
    const int grund = dokument.defaultFont().pointSizeF() > 0
                          ? qRound(dokument.defaultFont().pointSizeF() * 2)
                          : kGrundHalbpunkte;
    for (QTextBlock b = dokument.begin(); b.isValid(); b = b.next()) {
        RtfAbsatz a;
        if (const QTextList* l = b.textList())
            a.liste = nummeriert(l->format().style()) ? RtfListe::Nummern : RtfListe::Punkte;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QTextCharFormat cf = f.charFormat();
            RtfLauf l;
            l.text = f.text();
            l.text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            // Weights between normal and bold, such as demi-bold, are also taken as bold.
            l.fett = cf.fontWeight() > QFont::Normal;
            l.kursiv = cf.fontItalic();
            l.unterstrichen = cf.fontUnderline();
            // Half points keep sizes such as 10.5 pt exact: 10.5 * 2 = 21.
            l.halbpunkte =
                cf.hasProperty(QTextFormat::FontPointSize) ? qRound(cf.fontPointSize() * 2) : grund;
            // Qt also splits text where properties differ that a run does not hold. Such
            // neighbours are joined again, so they do not pile up as separate runs.
            if (!a.laeufe.empty() && a.laeufe.back().gleichesFormat(l))
                a.laeufe.back().text += l.text;
            else
                a.laeufe.push_back(std::move(l));
        }
        d.absaetze.push_back(std::move(a));
    }
    return d;
}

// Builds the window and its connections but loads no text; zeigen() or laden() does that.
THilfeFormular::THilfeFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("HilfeFormular"));
    setWindowTitle(QStringLiteral("Erste Schritte"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 600);

    auto* v = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    auto* speichernKnopf =
        knopf(QStringLiteral("ToolBtnSpeichern"), QStringLiteral("&Speichern"),
              QStringLiteral("Hilfetext für diese Installation speichern"), this);
    fett_ = knopf(QStringLiteral("ToolBtnFett"), QStringLiteral("F"), QStringLiteral("Fett"), this,
                  true);
    QFont ff = fett_->font();
    ff.setBold(true);
    fett_->setFont(ff);
    kursiv_ = knopf(QStringLiteral("ToolBtnKursiv"), QStringLiteral("K"), QStringLiteral("Kursiv"),
                    this, true);
    QFont fk = kursiv_->font();
    fk.setItalic(true);
    kursiv_->setFont(fk);
    unterstrichen_ = knopf(QStringLiteral("ToolBtnUnterstrichen"), QStringLiteral("U"),
                           QStringLiteral("Unterstrichen"), this, true);
    QFont fu = unterstrichen_->font();
    fu.setUnderline(true);
    unterstrichen_->setFont(fu);
    punkte_ = knopf(QStringLiteral("ToolBtnAufzaehlung"), QStringLiteral("• Liste"),
                    QStringLiteral("Aufzählung"), this, true);
    nummern_ = knopf(QStringLiteral("ToolBtnNummerierung"), QStringLiteral("1. Liste"),
                     QStringLiteral("Nummerierung"), this, true);
    groesse_ = new QComboBox(this);
    groesse_->setObjectName(QStringLiteral("CmbBoxSchriftgroesse"));
    groesse_->setToolTip(QStringLiteral("Schriftgröße"));
    // The size is stored as an int beside its label: the handler below reads it from there, and
    // formatAnzeigen() looks it up with findData().
    for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28})
        groesse_->addItem(QString::number(pt), pt);
    auto* schliessen = knopf(QStringLiteral("ToolBtnSchliessen"), QStringLiteral("S&chließen"),
                             QStringLiteral("Fenster schließen"), this);
    leiste->addWidget(speichernKnopf);
    leiste->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{fett_, kursiv_, unterstrichen_, groesse_,
                                                      punkte_, nummern_})
        leiste->addWidget(w);
    leiste->addStretch(1);
    leiste->addWidget(schliessen);
    v->addLayout(leiste);

    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("RichEditHilfe"));
    editor_->setAcceptRichText(false); // pasted text takes the current format
    QFont grund = editor_->document()->defaultFont();
    grund.setPointSizeF(kGrundHalbpunkte / 2.0);
    // Must be set before a text is loaded or typed, as rtfAusDokument() and formatAnzeigen() take
    // this size for text without one of its own.
    editor_->document()->setDefaultFont(grund);
    v->addWidget(editor_, 1);
    lblDatei_ = new QLabel(this);
    lblDatei_->setObjectName(QStringLiteral("LblDatei"));
    lblDatei_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblDatei_);

    connect(speichernKnopf, &QToolButton::clicked, this, &THilfeFormular::speichern);
    connect(schliessen, &QToolButton::clicked, this, &THilfeFormular::reject);
    // clicked comes only from the user, not from setChecked(), so formatAnzeigen() can update the
    // buttons without changing the text. The format holds a single property, and merging it leaves
    // the others as they are.
    connect(fett_, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontWeight(an ? QFont::Bold : QFont::Normal);
        editor_->mergeCurrentCharFormat(f);
    });
    connect(kursiv_, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontItalic(an);
        editor_->mergeCurrentCharFormat(f);
    });
    connect(unterstrichen_, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontUnderline(an);
        editor_->mergeCurrentCharFormat(f);
    });
    // activated, unlike currentIndexChanged, is not sent when formatAnzeigen() sets the index.
    connect(groesse_, &QComboBox::activated, this, [this](int i) {
        QTextCharFormat f;
        f.setFontPointSize(groesse_->itemData(i).toInt());
        editor_->mergeCurrentCharFormat(f);
    });
    connect(punkte_, &QToolButton::clicked, this,
            [this](bool an) { liste(an, QTextListFormat::ListDisc); });
    connect(nummern_, &QToolButton::clicked, this,
            [this](bool an) { liste(an, QTextListFormat::ListDecimal); });
    // Both signals are needed: moving between a list and plain text of the same character format
    // changes only the cursor position, yet the list buttons must follow.
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, &THilfeFormular::formatAnzeigen);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &THilfeFormular::formatAnzeigen);
}

// Turns the list at the cursor on or off. Switching from bullets to numbers first leaves the old
// list and then starts a new one, so the paragraph never belongs to both.
void THilfeFormular::liste(bool an, int stil) {
    QTextCursor c = editor_->textCursor();
    // The edit block makes leaving the old list and entering the new one a single undo step.
    c.beginEditBlock();
    if (QTextList* l = c.currentList()) {
        // Out of the list, or into one of the other kind.
        QTextBlock b = c.block();
        l->remove(b);
        // Read only after remove(), so that the format no longer refers to the list. Qt hands the
        // list's indent on to the removed block, and 0 brings the paragraph back to the margin.
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
    }
    if (an) {
        QTextListFormat lf;
        lf.setStyle(static_cast<QTextListFormat::Style>(stil));
        c.createList(lf);
    }
    c.endEditBlock();
    // A change of list alone need not send either of the connected signals. This also corrects the
    // other list button, since the two are not in an exclusive group.
    formatAnzeigen();
}

void THilfeFormular::formatAnzeigen() {
    const QTextCharFormat f = editor_->currentCharFormat();
    fett_->setChecked(f.fontWeight() > QFont::Normal);
    kursiv_->setChecked(f.fontItalic());
    unterstrichen_->setChecked(f.fontUnderline());
    // Rounded for display only: text of 10.5 pt shows as 11 and keeps its size until the user
    // picks another.
    const int pt = qRound(f.hasProperty(QTextFormat::FontPointSize)
                              ? f.fontPointSize()
                              : editor_->document()->defaultFont().pointSizeF());
    const int i = groesse_->findData(pt);
    // A size that is not offered, such as 13, leaves the box blank instead of showing a wrong one.
    groesse_->setCurrentIndex(i >= 0 ? i : -1);
    const QTextList* l = editor_->textCursor().currentList();
    punkte_->setChecked(l && !nummeriert(l->format().style()));
    nummern_->setChecked(l && nummeriert(l->format().style()));
}

// The window opens even when laden() fails, so that the user can write and save a text of their
// own.
int THilfeFormular::zeigen() {
    laden();
    return exec();
}

// Unsaved edits are dropped without a question, so callers must deal with them first. The editor
// is emptied before the search, and a failed load thus leaves it blank and unmodified.
bool THilfeFormular::laden() {
    const Programmwerte& w = dienste_.werte();
    datei_ = HilfedateiFinden(w.OeffentlicheDokumente, w.Programmverzeichnis);
    editor_->clear();
    editor_->document()->setModified(false);
    if (datei_.isEmpty()) {
        lblDatei_->setText(QStringLiteral("Kein Hilfetext vorhanden"));
        dienste_.dialoge.warnung(
            QStringLiteral("Der Hilfetext \"Hilfe.rtf\" wurde nicht gefunden. Sie können hier "
                           "einen eigenen Text schreiben und speichern."));
        return false;
    }
    QString fehler;
    const auto text = HilfetextLesen(datei_, &fehler);
    if (!text) {
        lblDatei_->setText(QDir::toNativeSeparators(datei_));
        dienste_.dialoge.fehler(fehler);
        return false;
    }
    rtfInDokument(*text, *editor_->document());
    // Inserting the text carries the editor's cursor along to the end; this shows the beginning.
    editor_->moveCursor(QTextCursor::Start);
    lblDatei_->setText(QDir::toNativeSeparators(datei_));
    return true;
}

// The target does not depend on datei_: a text read from elsewhere is also written to the
// installation's copy, and datei_ points there afterwards. The modified flag is cleared only on
// success, so a failed save is still asked about on closing.
bool THilfeFormular::speichern() {
    QString fehler;
    const QString oeffentlich = dienste_.werte().OeffentlicheDokumente;
    if (!HilfetextSpeichern(oeffentlich, rtfAusDokument(*editor_->document()), &fehler)) {
        dienste_.dialoge.fehler(QStringLiteral("Der Hilfetext wurde nicht gespeichert.\r") +
                                fehler);
        return false;
    }
    datei_ = QDir::cleanPath(HilfedateiDerInstallation(oeffentlich));
    lblDatei_->setText(QDir::toNativeSeparators(datei_));
    editor_->document()->setModified(false);
    return true;
}

// Escape and the title bar's close button also end up here, as QDialog routes both through
// reject().
void THilfeFormular::reject() {
    if (editor_->document()->isModified()) {
        switch (dienste_.dialoge.meldung(
            MeldungsArt::Bestaetigung,
            QStringLiteral(
                "Der Hilfetext wurde geändert. Sollen die Änderungen gespeichert werden?"),
            Knoepfe::JaNeinAbbrechen)) {
        case Antwort::Ja:
            if (!speichern())
                return; // the text stays in the window
            break;
        case Antwort::Nein:
            // The edits are given up, so closing again must not ask about them a second time.
            editor_->document()->setModified(false);
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}
